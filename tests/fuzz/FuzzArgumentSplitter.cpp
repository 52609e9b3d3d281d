// The host's arguments of the entry call, as the module takes them into its
// session values (the parameter text split into the condition and the other
// tokens, "version;date" split in two), and the two size texts of the resize
// call. Lines: the nine arguments in the host's order, then height and width.

#include "FuzzSupport.h"

#include "entry/COrvalt.h"

#include "rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Lines lines(data, size);
    TArgumentosEntrada argumentos;
    for (int i = 0; i < int(argumentos.size()); ++i)
        argumentos[size_t(i)] = lines.at(i);
    gLstParametros.reset();
    AsignarArgumentosSesion(argumentos);

    const QString &parametros = argumentos[7];
    if (parametros.trimmed().isEmpty()) {
        FUZZ_CHECK(gStCondicion == parametros && !gLstParametros, parametros);
    } else {
        FUZZ_CHECK(gStCondicion.isEmpty() || gStCondicion.toUpper().startsWith(u"AND"),
                   gStCondicion);
        FUZZ_CHECK(gLstParametros.has_value(), parametros);
        for (const QString &token : *gLstParametros)
            FUZZ_CHECK(!token.toUpper().startsWith(u"AND"), token);
    }
    FUZZ_CHECK(argumentos[8].startsWith(gStVersionCliente), gStVersionCliente);
    FUZZ_CHECK(!gStFechaCliente.contains(u';'), gStFechaCliente);

    try {
        CambiarTamanoProceso(lines.at(9), lines.at(10)); // no form: only the texts are read
    } catch (const rtl::ConversionError &) {
    }
    return 0;
}
