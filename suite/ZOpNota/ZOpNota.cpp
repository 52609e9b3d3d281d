// libZOpNota.so: the suite's note printing library. PImprimirNota runs the
// notes window's statement through the application server connection it is
// given and shows the notes as a report in the preview window, from which
// the user prints or exports them to PDF.

#include "ParametrosNotas.h"
#include "RptNotas.h"

#include "db/AppServer.h"
#include "db/ClientDataSet.h"
#include "report/Report.h"
#include "rtl/BStr.h"
#include "rtl/Exception.h"
#include "ui/MessageBox.h"

#include <QWidget>

#include <memory>

namespace
{

const QString kProveedorNotas = QStringLiteral("DtsPGnNotas");
const QString kTitulo = QStringLiteral("Notas Lurien HCM");

QString Contexto(const TImpresionNotas &pImpresion)
{
    QString lStContexto = pImpresion.Forma.trimmed();
    if (!pImpresion.Campo.trimmed().isEmpty())
        lStContexto += QStringLiteral(" - ") + pImpresion.Campo.trimmed() + QStringLiteral(": ") +
                       pImpresion.Tema;
    return lStContexto;
}

void ImprimirNotas(QWidget *pPadre, db::AppServer *pConexion, const TImpresionNotas &pImpresion)
{
    db::ClientDataSet lQryGnNotas;
    lQryGnNotas.setObjectName(QStringLiteral("QryGnNotas"));
    lQryGnNotas.setRemoteServer(pConexion);
    lQryGnNotas.setProviderName(kProveedorNotas);
    lQryGnNotas.setCommandText(pImpresion.Sentencia);
    lQryGnNotas.params().parseSql(pImpresion.Sentencia);
    AsignarParametrosNotas(lQryGnNotas.params(), pImpresion);
    lQryGnNotas.open();
    std::unique_ptr<report::Report> lRpt(
        CrearRptNotas(nullptr, lQryGnNotas, Contexto(pImpresion), pImpresion.Usuario));
    lRpt->showReport(pPadre);
}

} // namespace

// The handle of the application's window, the connection of the notes, the
// user code, the form key, the field name, the value text, the alias text and
// the statement of the notes. Nothing escapes: a failure is shown.
extern "C" __attribute__((visibility("default"))) void
PImprimirNota(quintptr pHandle, db::AppServer *pConexion, rtl::BSTR pUsuario, rtl::BSTR pForma,
              rtl::BSTR pCampo, rtl::BSTR pTema, rtl::BSTR pAlias, rtl::BSTR pSentencia)
{
    try {
        if (!pConexion)
            return;
        const TImpresionNotas lImpresion{
            rtl::bstrToQString(pUsuario), rtl::bstrToQString(pForma),
            rtl::bstrToQString(pCampo),   rtl::bstrToQString(pTema),
            rtl::bstrToQString(pAlias),   rtl::bstrToQString(pSentencia)};
        ImprimirNotas(pHandle ? QWidget::find(WId(pHandle)) : nullptr, pConexion, lImpresion);
    } catch (const rtl::Exception &e) {
        ui::messageBox(e.message(), ui::MessageKind::Error, ui::MessageButton::Ok, kTitulo);
    } catch (const std::exception &e) {
        ui::messageBox(QString::fromLocal8Bit(e.what()), ui::MessageKind::Error,
                       ui::MessageButton::Ok, kTitulo);
    }
}
