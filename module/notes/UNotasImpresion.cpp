// TFrmNotas: printing the notes through the suite's printing library.
#include "notes/UNotas.h"

#include "data/USClientDataSet.h"
#include "db/AppServer.h"
#include "rtl/BStr.h"
#include "rtl/DynLib.h"
#include "rtl/Exception.h"

namespace
{

const QString kLibreriaImpresion = QStringLiteral("ZOpNota.dll");

// The window's handle, the connection of the notes, the user code, the form
// key, the field name, the value text, the alias text and the statement.
using TPImprimirNota = void (*)(quintptr, db::AppServer *, rtl::BSTR, rtl::BSTR, rtl::BSTR,
                                rtl::BSTR, rtl::BSTR, rtl::BSTR);

rtl::UniqueBStr Texto(const QString &pStTexto)
{
    return rtl::UniqueBStr(rtl::bstrAlloc(pStTexto));
}

// Inside this module: its folder is searched first for the library.
void Ancla() {}

} // namespace

void TFrmNotas::SpeedButton1Click()
{
    rtl::DynLib lLibreria;
    try {
        lLibreria = rtl::DynLib::load(kLibreriaImpresion, reinterpret_cast<const void *>(&Ancla));
    } catch (const rtl::OSError &) {
        return;
    }
    const auto lPImprimirNota = lLibreria.resolveAs<TPImprimirNota>("PImprimirNota");
    if (!lPImprimirNota)
        return;
    const rtl::UniqueBStr lUsuario = Texto(FUsuario), lForma = Texto(FNombreForma),
                          lCampo = Texto(FNombreCampo), lTema = Texto(FTemaCampo),
                          lAlias = Texto(FAliasName), lSentencia = Texto(QryGnNotas->commandText());
    lPImprimirNota(quintptr(window()->winId()), QryGnNotas->remoteServer(), lUsuario.get(),
                   lForma.get(), lCampo.get(), lTema.get(), lAlias.get(), lSentencia.get());
}
