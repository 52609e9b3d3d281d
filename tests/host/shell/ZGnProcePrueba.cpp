// libZGnProcePrueba.so: a program of the suite that is the bare process form
// shell, so that the menu's tests can embed the shell as they embed any
// program. It exports what the menu calls: the entry, the resize and the
// unload.

#include "FrmNotasVacia.h"
#include "entry/COrvalt.h"
#include "framework/UGnSesion.h"
#include "framework/forms/UGnProce.h"
#include "notes/IFrmNotas.h"

#include "ui/Application.h"
#include "ui/Guard.h"

#include <QPointer>

#include <memory>

#define ZGNPROCEPRUEBA_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

QPointer<TFrmFormaProcesos> gForma;

QString Texto(const char16_t *pStTexto)
{
    return pStTexto ? QString::fromUtf16(pStTexto) : QString();
}

} // namespace

ZGNPROCEPRUEBA_EXPORT WId ZOpLoadDllW(const char16_t *pSt1, const char16_t *pSt2,
                                      const char16_t *pSt3, const char16_t *pSt4,
                                      const char16_t *pSt5, const char16_t *pSt6,
                                      const char16_t *pSt7, const char16_t *pSt8,
                                      const char16_t *pSt9)
{
    AsignarArgumentosSesion({Texto(pSt1), Texto(pSt2), Texto(pSt3), Texto(pSt4), Texto(pSt5),
                             Texto(pSt6), Texto(pSt7), Texto(pSt8), Texto(pSt9)});
    gStPrograma = QStringLiteral("ZOrvalt");
    RegistrarFabricaFrmNotas(
        [](QObject *) -> std::unique_ptr<IFrmNotas> { return std::make_unique<FrmNotasVacia>(); });
    TFrmFormaProcesos *lForma = moduleApplication().createForm<TFrmFormaProcesos>();
    gForma = lForma;
    ui::runGuarded(lForma, [lForma] { lForma->show(); });
    return lForma->winId();
}

ZGNPROCEPRUEBA_EXPORT void CambiarTamano(int Alto, int Ancho)
{
    if (gForma)
        gForma->CambiarTamano(Alto, Ancho);
}

ZGNPROCEPRUEBA_EXPORT void ZOpUnLoadDll()
{
    if (!gForma)
        return;
    gForma->close();
    moduleApplication().free(gForma);
    RegistrarFabricaFrmNotas({});
}
