// TFrmNotas: writing a note. The defaults of a new note, the alert rule and
// the alert controls, the tests and numbering before a save, the e-mail once
// the server kept it, the stamps of an edit and the questions of a deletion.
#include "notes/UNotas.h"

#include "ui_UNotas.h"

#include "notes/UNotasCorreo.h"
#include "notes/UNotasDatos.h"

#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "db/Field.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "ui/MessageBox.h"
#include "ui/Resources.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPalette>

namespace
{

const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");
// Indexed by the combo's item position, so the order must match the items Alta, Media, Baja set in
// ConectarEventos.
const char *const kImagenesPrioridad[] = {"PrioridadAlta", "PrioridadMedia", "PrioridadBaja"};

db::Field &Campo(SClientDataSet &pDataSet, const char *pNombre)
{
    // The result is dereferenced directly: pNombre must name an existing field of the data set.
    return *pDataSet.fieldByName(QString::fromLatin1(pNombre));
}

bool Vacio(const db::Field &pCampo)
{
    // Blanks alone count as empty, so a subject of spaces does not pass the tests before a save.
    return pCampo.isNull() || pCampo.asString().trimmed().isEmpty();
}

// Keeps the data set's controls disabled while it lives.
struct ControlesDeshabilitados {
    explicit ControlesDeshabilitados(db::DataSet &pDataSet) : dataSet(pDataSet)
    {
        dataSet.disableControls();
    }
    // Runs on every way out of the block, including an exception, so each disableControls gets its
    // enableControls. The data set must outlive this object.
    ~ControlesDeshabilitados() { dataSet.enableControls(); }
    db::DataSet &dataSet;
};

} // namespace

rtl::Variant TFrmNotas::FechaHoraServidor() const
{
    return FServidor->call(QStringLiteral("BuscarFechaServidor"));
}

void TFrmNotas::QryGnNotasNewRecord()
{
    // One reading of the clock serves FEC_NOTA and ACT_HORA, so a new note carries the same
    // instant in both.
    const rtl::DateTime lAhora = rtl::DateTime::now();
    Campo(*QryGnNotas, "ALE_NOTA").setAsString(kNo);
    // Must follow the ALE_NOTA assignment: that field's onChange runs ALE_NOTAChange, which for
    // "N" writes "N" into MOS_NOTA. In the other order a new note would start with MOS_NOTA at
    // "N".
    Campo(*QryGnNotas, "MOS_NOTA").setAsString(kSi);
    Campo(*QryGnNotas, "USU_NOTA").setAsString(FUsuario);
    Campo(*QryGnNotas, "USU_ALTE").setAsString(FUsuario);
    Campo(*QryGnNotas, "FOR_NOTA").setAsString(FNombreForma);
    Campo(*QryGnNotas, "FEC_NOTA").setAsDateTime(lAhora);
    Campo(*QryGnNotas, "TIP_ALER").setAsString(QStringLiteral("U"));
    Campo(*QryGnNotas, "ACT_USUA").setAsString(FUsuario);
    Campo(*QryGnNotas, "ACT_ESTA").setAsString(QStringLiteral("A"));
    Campo(*QryGnNotas, "ACT_HORA").setAsDateTime(lAhora);
    if (!FNombreCampo.isEmpty())
        Campo(*QryGnNotas, "CAM_NOTA").setAsString(FNombreCampo);
    // A key too long for a column is not cut into it: the subject is left
    // for the user to write and the save refuses the key (ValidarClaveRegistro).
    for (const char *lColumna : {"TEM_NOTA", "CON_CAMP"}) {
        db::Field &lCampo = Campo(*QryGnNotas, lColumna);
        if (!FTemaCampo.isEmpty() && lCampo.textFits(FTemaCampo))
            lCampo.setAsString(FTemaCampo);
    }
}

// Keeps the dependent columns in step with the alert value. Switching to "S" gives CUM_ALER "N",
// COR_ALER "N", MOS_NOTA "S" and PRI_ALER "1", the code of "Media"; the date stays for the user to
// fill in, and QryGnNotasBeforePost insists on it. Switching to "N" clears date and priority, so
// no remains of the alert are saved.
void TFrmNotas::ALE_NOTAChange()
{
    const db::Field &lAlerta = Campo(*QryGnNotas, "ALE_NOTA");
    if (lAlerta.isNull())
        return;
    Campo(*QryGnNotas, "CUM_ALER").setAsString(kNo);
    Campo(*QryGnNotas, "COR_ALER").setAsString(kNo);
    if (lAlerta.asString().startsWith(u'N')) {
        Campo(*QryGnNotas, "FEC_ALER").clear();
        Campo(*QryGnNotas, "PRI_ALER").clear();
        Campo(*QryGnNotas, "MOS_NOTA").setAsString(kNo);
    } else {
        Campo(*QryGnNotas, "MOS_NOTA").setAsString(kSi);
        Campo(*QryGnNotas, "PRI_ALER").setAsString(QStringLiteral("1"));
    }
}

void TFrmNotas::DBChckBxAlertaClick()
{
    const db::Field &lAlerta = Campo(*QryGnNotas, "ALE_NOTA");
    // The value is examined only while the data set is open; closed, null or anything but "S"
    // disables the alert controls.
    HabilitarAlerta(QryGnNotas->active() && !lAlerta.isNull() && lAlerta.asString() == kSi);
}

void TFrmNotas::HabilitarAlerta(bool pBoAlerta)
{
    // The element type is spelled out because the controls are of different classes and share only
    // QWidget as a base.
    for (QWidget *lControl : std::initializer_list<QWidget *>{
             FUi->DBChckBxCumplida, FUi->DBEdtFecha, FUi->ZsFchCumplir, FUi->DBChckBxCorreo,
             FUi->DBCCBPrio, FUi->DBChckBxMostrar})
        lControl->setEnabled(pBoAlerta);
    QPalette lPaleta = FUi->DBEdtFecha->palette();
    // The date box takes the window's button colour while disabled, so it looks as unavailable as
    // it is.
    lPaleta.setColor(QPalette::Base,
                     palette().color(pBoAlerta ? QPalette::Base : QPalette::Button));
    FUi->DBEdtFecha->setPalette(lPaleta);
}

void TFrmNotas::DBCCBPrioDrawItem(int pInIndice, QPainter &pPintor, const QRect &pRect)
{
    pPintor.save();
    pPintor.setPen(QPen(FUi->DBCCBPrio->palette().color(QPalette::Base), 1, Qt::SolidLine));
    pPintor.setBrush(FUi->DBCCBPrio->palette().color(QPalette::Base));
    pPintor.drawRect(pRect);
    // The picture is drawn only for the three known positions; with another index, such as -1 for
    // no selection, the array would be read out of bounds.
    if (pInIndice >= 0 && pInIndice < 3)
        pPintor.drawPixmap(pRect.topLeft(),
                           ui::resourcePicture(QString::fromLatin1(kImagenesPrioridad[pInIndice])));
    pPintor.setPen(FUi->DBCCBPrio->palette().color(QPalette::Text));
    // The text starts 22 pixels in, leaving that strip to the priority picture.
    pPintor.drawText(pRect.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     FUi->DBCCBPrio->itemText(pInIndice));
    pPintor.restore();
}

// Throwing from here stops the save, so the tests come first and the number is requested from the
// server only for a note that passed them. An alert needs a date and a priority, and every note
// needs a subject.
void TFrmNotas::QryGnNotasBeforePost()
{
    if (Campo(*QryGnNotas, "ALE_NOTA").asString() == kSi) {
        if (Vacio(Campo(*QryGnNotas, "FEC_ALER")))
            throw rtl::Exception(
                QStringLiteral("No Existe Fecha de Control Para Cumplimiento de Alerta!!"));
        if (Vacio(Campo(*QryGnNotas, "PRI_ALER")))
            throw rtl::Exception(QStringLiteral("No Existe Prioridad de Alerta!!"));
    }
    if (Vacio(Campo(*QryGnNotas, "TEM_NOTA")))
        throw rtl::Exception(QStringLiteral("No Existe Tema/Objeto de NOTA/ALERTA!!!"));
    // Read now because the state no longer says Insert once the post is done.
    FBoNotaNueva = QryGnNotas->state() == db::DataSetState::Insert;
    if (FBoNotaNueva)
        ValidarClaveRegistro();
    db::Field &lNumero = Campo(*QryGnNotas, "RMT_NOTA");
    // Only a note without a number gets one, so an edited note keeps its own. A largest number of
    // 7 in the form gives 8, and a form without notes gives 1.
    if (lNumero.isNull())
        lNumero.setAsInteger(
            SiguienteNumeroNota(FServidor, Campo(*QryGnNotas, "FOR_NOTA").asString()));
    FRMT_NOTA = lNumero.asInteger();
}

void TFrmNotas::ValidarClaveRegistro() const
{
    // A form-level note is not tied to a record, so it has no key to check.
    if (FNombreCampo.trimmed().isEmpty())
        return;
    if (FTemaCampo.isEmpty())
        throw rtl::Exception(
            QStringLiteral("El registro no tiene valor en el campo %1: la nota no se puede "
                           "guardar.")
                .arg(FTituloCampo.isEmpty() ? FNombreCampo : FTituloCampo));
    Campo(*QryGnNotas, "CON_CAMP").checkTextFits(FTemaCampo);
}

// The e-mail announces only what the server kept: it leaves once the row
// has been accepted.
void TFrmNotas::QryGnNotasAfterPost()
{
    // If the server did not keep the row, no e-mail leaves and gBoModificado is not set here.
    if (!GuardarEnServidor())
        return;
    {
        const ControlesDeshabilitados lDeshabilitados(*QryGnNotas);
        if (Campo(*QryGnNotas, "COR_ALER").asString() == kSi)
            PEnviarMail();
    }
    gBoModificado = true;
}

// Copies the current note and its attachments into a plain structure, so the sending code needs no
// access to the data sets. The final call needs its leading "::", because the bare name would mean
// this method again.
void TFrmNotas::PEnviarMail()
{
    TNotaCorreo lNota;
    lNota.TEM_NOTA = Campo(*QryGnNotas, "TEM_NOTA").asString().trimmed();
    lNota.FEC_ALER = Campo(*QryGnNotas, "FEC_ALER").value();
    // With nothing selected the index is -1 and Prioridad stays empty, which makes CuerpoCorreo
    // leave that line out.
    if (FUi->DBCCBPrio->currentIndex() >= 0)
        lNota.Prioridad = FUi->DBCCBPrio->currentText();
    for (int i = 0; i < 5; ++i)
        lNota.DES_NOT[i] = QryGnNotas->fieldByName(QStringLiteral("DES_NOT%1").arg(i + 1))->value();
    lNota.LIT_NOTA = Campo(*QryGnNotas, "LIT_NOTA").value();
    lNota.USU_ALTE = Campo(*QryGnNotas, "USU_ALTE").asString().trimmed();
    if (QryGnNfile->active())
        for (QryGnNfile->first(); !QryGnNfile->eof(); QryGnNfile->next())
            lNota.Archivos += {Campo(*QryGnNfile, "RUT_FILE").asString().trimmed(),
                               Campo(*QryGnNfile, "DES_FILE").asString().trimmed()};
    ::PEnviarMail(FServidor, FUsuario, lNota, FTituloForma);
}

void TFrmNotas::QryGnNotasAfterEdit()
{
    // Stamped when editing starts, not when it is saved, with the server's clock; "M" replaces the
    // "A" of a new note.
    Campo(*QryGnNotas, "ACT_ESTA").setAsString(QStringLiteral("M"));
    Campo(*QryGnNotas, "ACT_HORA").setValue(FechaHoraServidor());
}

bool TFrmNotas::ConfirmarBorrado() const
{
    return ui::confirm(QStringLiteral("Desea Eliminar el Registro?"), FTituloForma);
}

void TFrmNotas::QryGnNotasBeforeDelete()
{
    // Emptied first so that QryGnNotasAfterDelete judges this deletion and not a refusal noted
    // earlier.
    FStRechazo.clear();
    if (!ConfirmarBorrado())
        throw rtl::Abort(QString());
    // A note without attachments needs no second question.
    if (!QryGnNfile->active() || QryGnNfile->isEmpty())
        return;
    if (!ui::confirm(QStringLiteral("La nota seleccionada contiene archivos asociados que serán "
                                    "eliminados.\nDesea continuar?"),
                     FTituloForma))
        throw rtl::Abort(QString());
    // Rows are removed from the end until none is left. The navigator's question is not asked for
    // each of them, since it hangs on the button and not on the data set.
    while (!QryGnNfile->isEmpty()) {
        QryGnNfile->last();
        QryGnNfile->deleteRecord();
    }
    // The attachment deletions are applied while the note itself still exists, as this handler
    // runs before its deletion.
    QryGnNfile->applyUpdates(-1);
}

void TFrmNotas::QryGnNotasAfterDelete()
{
    // The text is set by the onReconcileError handler; when there is one, the note was not deleted
    // and gBoModificado is left alone.
    if (!FStRechazo.isEmpty()) {
        ui::messageBox(QStringLiteral("La nota no fue eliminada.\n") + FStRechazo,
                       ui::MessageKind::Error, ui::MessageButton::Ok, FTituloForma);
        return;
    }
    gBoModificado = true;
}
