// TFrmNotas: a note is never lost. The saved row goes to the server before
// anything else; a refusal leaves nothing pending and puts the note back on
// screen as the user left it, with the server's reason. Leaving a note that
// is being written asks first.
#include "notes/UNotas.h"

#include "data/USClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

#include <QList>

namespace
{

// The note as the user left it when it was saved.
struct TNotaEscrita {
    bool nueva;
    db::Bookmark marca;
    QList<rtl::Variant> valores;
};

TNotaEscrita NotaEscrita(SClientDataSet &pNotas, bool pBoNueva)
{
    TNotaEscrita lNota{pBoNueva, pNotas.bookmark(), {}};
    for (const db::Field *lCampo : pNotas.fields())
        lNota.valores.append(lCampo->value());
    return lNota;
}

// Back in insert or edit state with those values. In field order the alert
// flag comes before the values its rule resets, so they end as written. A
// new note gets its number again when it is saved.
void Retomar(SClientDataSet &pNotas, const TNotaEscrita &pNota)
{
    if (pNota.nueva) {
        pNotas.append();
    } else {
        if (pNotas.bookmarkValid(pNota.marca))
            pNotas.gotoBookmark(pNota.marca);
        pNotas.edit();
    }
    for (int i = 0; i < pNotas.fieldCount() && i < pNota.valores.size(); ++i) {
        db::Field &lCampo = *pNotas.field(i);
        if (lCampo.fieldKind() != db::FieldKind::Data ||
            (pNota.nueva && lCampo.fieldName() == QLatin1String("RMT_NOTA")))
            continue;
        lCampo.setValue(pNota.valores.at(i));
    }
}

} // namespace

bool TFrmNotas::GuardarEnServidor()
{
    const TNotaEscrita lNota = NotaEscrita(*QryGnNotas, FBoNotaNueva);
    FStRechazo.clear();
    try {
        QryGnNotas->applyUpdates(-1);
    } catch (const rtl::Exception &e) {
        FStRechazo = e.message();
    }
    if (FStRechazo.isEmpty() && QryGnNotas->changeCount() == 0)
        return true;
    if (FStRechazo.isEmpty())
        FStRechazo = QStringLiteral("El servidor no aplicó el cambio.");
    QryGnNotas->cancelUpdates();
    Retomar(*QryGnNotas, lNota);
    ui::messageBox(QStringLiteral("La nota no fue guardada y sigue en edición.\n") + FStRechazo,
                   ui::MessageKind::Error, ui::MessageButton::Ok, FTituloForma);
    return false;
}

bool TFrmNotas::PreguntarCambiosPendientes()
{
    if (!QryGnNotas->active() || (QryGnNotas->state() != db::DataSetState::Edit &&
                                  QryGnNotas->state() != db::DataSetState::Insert))
        return true;
    const ui::MessageButton lRespuesta = ui::messageBox(
        QStringLiteral("La nota tiene cambios que no se han guardado.\nDesea guardarlos?"),
        ui::MessageKind::Question,
        ui::MessageButton::Yes | ui::MessageButton::No | ui::MessageButton::Cancel, FTituloForma);
    switch (lRespuesta) {
    case ui::MessageButton::Yes:
        return ui::runGuarded(this, [this] { QryGnNotas->post(); }) &&
               QryGnNotas->state() == db::DataSetState::Browse;
    case ui::MessageButton::No:
        QryGnNotas->cancel();
        return true;
    default:
        return false;
    }
}
