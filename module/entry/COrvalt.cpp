#include "entry/COrvalt.h"

#include "data/forms/USReconcileDialog.h"

#include "export/DOrvalt.h"
#include "export/forms/UOrvalt.h"
#include "library/UGnLibre.h"

#include "rtl/Format.h"
#include "ui/Application.h"
#include "ui/Guard.h"

#include <QCoreApplication>

QPointer<TFrmOrvalt> gFrmProceso;

namespace
{

// The application object lives as long as the library. It goes with the
// library while Qt still runs; at process exit, once the host's QApplication
// is gone, whatever it still owns can no longer be deleted safely and is left.
class ModuleApplicationHolder
{
public:
    ~ModuleApplicationHolder()
    {
        if (QCoreApplication::instance())
            delete m_application;
    }
    ui::Application &get()
    {
        if (!m_application) {
            m_application = new ui::Application;
            m_application->setModuleFileName(ui::Application::fileNameContaining(
                reinterpret_cast<const void *>(&moduleApplication)));
        }
        return *m_application;
    }

private:
    ui::Application *m_application = nullptr;
};

ModuleApplicationHolder gModuleApplication;

} // namespace

ui::Application &moduleApplication()
{
    return gModuleApplication.get();
}

WId IniciarModulo(const TArgumentosEntrada &pArArgumentos)
{
    AsignarArgumentosSesion(pArArgumentos);
    // Changes the server refuses are offered to the user in the standard dialog.
    InstalarDialogoConciliacion();
    ui::Application &lAplicacion = moduleApplication();
    TDtmOrvalt *lDtmOrvalt = lAplicacion.createDataModule<TDtmOrvalt>();
    lAplicacion.createDataModule<TDtmGnLibre>();
    TFrmOrvalt *lForma = lAplicacion.createForm<TFrmOrvalt>(lDtmOrvalt);
    gFrmProceso = lForma;
    // What goes wrong while the form starts up is the application's to
    // report; the host still receives the window.
    ui::runGuarded(lForma, [lForma] { lForma->show(); });
    return lForma->winId();
}

void TerminarModulo()
{
    ui::Application &lAplicacion = moduleApplication();
    if (gFrmProceso) {
        gFrmProceso->close();
        lAplicacion.free(gFrmProceso);
    }
    if (DtmOrvalt)
        lAplicacion.free(DtmOrvalt);
    if (DtmGnLibre)
        lAplicacion.free(DtmGnLibre);
}

void CambiarAlturaProceso(int Alto)
{
    if (gFrmProceso)
        gFrmProceso->CambiarAltura(Alto);
}

void CambiarTamanoProceso(int Alto, int Ancho)
{
    if (gFrmProceso)
        gFrmProceso->CambiarTamano(Alto, Ancho);
}

void CambiarTamanoProceso(const QString &Alto, const QString &Ancho)
{
    const int lInAlto = rtl::strToInt(Alto);
    const int lInAncho = rtl::strToInt(Ancho);
    CambiarTamanoProceso(lInAlto, lInAncho);
}
