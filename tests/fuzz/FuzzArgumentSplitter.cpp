// The host's parameter text (the condition argument), its "version;date"
// argument and the two size texts of the resize call, as the entry call
// receives them. Lines: parameter text, version and date, height, width.

#include "FuzzSupport.h"

#include "entry/COrvalt.h"

#include "rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Lines lines(data, size);

    QString condicion = lines.at(0);
    SepararParametros(condicion);
    FUZZ_CHECK(condicion.isEmpty() || condicion.toUpper().startsWith(u"AND"), condicion);
    FUZZ_CHECK(gLstParametros.has_value(), lines.at(0));
    for (const QString &token : *gLstParametros)
        FUZZ_CHECK(!token.toUpper().startsWith(u"AND"), token);

    SepararVersionFecha(lines.at(1));
    FUZZ_CHECK(lines.at(1).startsWith(gStVersionCliente), gStVersionCliente);
    FUZZ_CHECK(!gStFechaCliente.contains(u';'), gStFechaCliente);

    try {
        CambiarTamanoProceso(lines.at(2), lines.at(3)); // no form: only the texts are read
    } catch (const rtl::ConversionError &) {
    }
    return 0;
}
