// TFrmNotas: the files attached to a note, kept by their paths in GN_NFILE.
// The list is loaded for the current note, stamped on every change, sent to
// the server when a row is saved, and each file opens with the desktop's
// program.
#include "notes/UNotas.h"

#include "ui_UNotas.h"

#include "data/USClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "ui/Desktop.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace
{

const QString kTituloArchivos = QStringLiteral("Notas Lurien HCM");

// The column is compared in upper case and without trailing blanks, so the parameter must be given
// the same way: a FOR_NOTA of "FrmEmpl  " has to arrive as "FRMEMPL".
const QString kSqlArchivos = QStringLiteral(
    "SELECT ACT_USUA, ACT_HORA, ACT_ESTA, FOR_NOTA, RMT_NOTA, RUT_FILE, DES_FILE FROM GN_NFILE "
    "WHERE UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA AND RMT_NOTA = :PIN_RMT_NOTA");

// The exception's message is appended directly, so pStTexto has to end with its own colon and
// blank.
void MostrarError(const QString &pStTexto, const rtl::Exception &pError)
{
    ui::messageBox(pStTexto + pError.message(), ui::MessageKind::Error, ui::MessageButton::Ok,
                   kTituloArchivos);
}

} // namespace

void TFrmNotas::CargarArchivos()
{
    const QString lStSql = kSqlArchivos.toUpper().trimmed();
    // The text is set and its parameters parsed only when it differs from the current one, so
    // moving from note to note just changes values. The comparison needs the same upper-cased,
    // trimmed form that was stored.
    if (QryGnNfile->commandText() != lStSql) {
        QryGnNfile->setCommandText(lStSql);
        QryGnNfile->params().parseSql(lStSql);
    }
    // Closed before the checks, so that a missing or unnumbered note leaves no files of the
    // previous note on screen. The file handlers test active() and do nothing while the list is
    // closed.
    QryGnNfile->close();
    if (!QryGnNotas->active() || QryGnNotas->isEmpty())
        return;
    const db::Field &lNumero = *QryGnNotas->fieldByName(QStringLiteral("RMT_NOTA"));
    if (lNumero.isNull())
        return;
    QryGnNfile->params()
        .paramByName(QStringLiteral("PST_FOR_NOTA"))
        .setAsString(
            QryGnNotas->fieldByName(QStringLiteral("FOR_NOTA"))->asString().trimmed().toUpper());
    QryGnNfile->params()
        .paramByName(QStringLiteral("PIN_RMT_NOTA"))
        .setAsInteger(lNumero.asInteger());
    QryGnNfile->open();
}

void TFrmNotas::QryGnNfileNewRecord()
{
    QryGnNfile->fieldByName(QStringLiteral("ACT_USUA"))->setAsString(FUsuario);
    QryGnNfile->fieldByName(QStringLiteral("ACT_HORA"))->setValue(FechaHoraServidor());
    QryGnNfile->fieldByName(QStringLiteral("ACT_ESTA"))->setAsString(QStringLiteral("A"));
    // The form key and number are copied from the current note. They tie the file to it, and
    // CargarArchivos finds the row again by them.
    QryGnNfile->fieldByName(QStringLiteral("FOR_NOTA"))
        ->setValue(QryGnNotas->fieldByName(QStringLiteral("FOR_NOTA"))->value());
    QryGnNfile->fieldByName(QStringLiteral("RMT_NOTA"))
        ->setValue(QryGnNotas->fieldByName(QStringLiteral("RMT_NOTA"))->value());
}

void TFrmNotas::QryGnNfileAfterEdit()
{
    // An edit renews only the stamp of user, time and state; the form key and number stay, so the
    // file remains with its note.
    QryGnNfile->fieldByName(QStringLiteral("ACT_USUA"))->setAsString(FUsuario);
    QryGnNfile->fieldByName(QStringLiteral("ACT_HORA"))->setValue(FechaHoraServidor());
    QryGnNfile->fieldByName(QStringLiteral("ACT_ESTA"))->setAsString(QStringLiteral("A"));
}

void TFrmNotas::QryGnNfileAfterPost()
{
    QryGnNfile->applyUpdates(-1);
    // Reads the list again from the server after sending the row, so that it shows what is stored
    // there.
    CargarArchivos();
}

void TFrmNotas::QryGnNfileAfterDelete()
{
    // No reload is needed as after a post, since the row has already left the list.
    QryGnNfile->applyUpdates(-1);
}

void TFrmNotas::DBGrid2EditButtonClick()
{
    if (!QryGnNfile->active())
        return;
    try {
        db::Field &lRuta = *QryGnNfile->fieldByName(QStringLiteral("RUT_FILE"));
        ui::FileDialogOptions lOpciones;
        lOpciones.title = QStringLiteral("Archivo a Adicionar");
        // The dialog starts on the path already stored, or on none when the field is null.
        lOpciones.fileName = lRuta.isNull() ? QString() : lRuta.asString().trimmed();
        const QString lStArchivo = ui::openFileDialog(lOpciones);
        const QString lStRuta = lStArchivo.trimmed();
        // An empty path means that no file was chosen. Leaving here, before edit(), keeps the row
        // and its stamp untouched.
        if (lStRuta.isEmpty())
            return;
        // A path cut to the column's width would name another file.
        if (!lRuta.textFits(lStRuta)) {
            ui::messageBox(lRuta.textTooLongMessage(lStRuta), ui::MessageKind::Warning,
                           ui::MessageButton::Ok, FTituloForma);
            return;
        }
        // A row being inserted or edited keeps its state; only a row at rest is put into edit
        // first. The path then stays pending until the row is posted, which sends it to the
        // server.
        if (QryGnNfile->state() != db::DataSetState::Edit &&
            QryGnNfile->state() != db::DataSetState::Insert)
            QryGnNfile->edit();
        lRuta.setAsString(lStRuta);
    } catch (const rtl::Exception &e) {
        MostrarError(QStringLiteral("Error al Eliminar la Especificación del Archivo: "), e);
    }
}

void TFrmNotas::BtnAbrirClick()
{
    if (!QryGnNfile->active())
        return;
    try {
        const db::Field &lRuta = *QryGnNfile->fieldByName(QStringLiteral("RUT_FILE"));
        // A row without a path has nothing to open and is passed over without a message.
        if (lRuta.isNull())
            return;
        // Like the shell's open, a path that no longer exists is no error here.
        ui::openWithDesktop(lRuta.asString().trimmed());
    } catch (const rtl::Exception &e) {
        MostrarError(QStringLiteral("Error al Abrir el Archivo: "), e);
    }
}
