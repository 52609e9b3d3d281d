/*
 * A row of tool buttons that moves through and edits the data set behind a data source. A click
 * passes through BtnClick(), which runs the BeforeAction hook, the data set operation and the
 * OnClick signal in that order. In the other direction, the data link reports changes of state or
 * record and ActualizarBotones() recomputes which buttons are enabled. The buttons, their
 * visibility and their hints are all indexed by the position of the TBotonNavegador value.
 */
#include "controls/NavegadorDatos.h"

#include "db/ClientDataSet.h"
#include "db/DataLink.h"
#include "db/DataSource.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

#include <QToolButton>

namespace
{

// Indexed by button position, so the order here must be that of TBotonNavegador.
const std::array<const char *, kInBotonesNavegador> kHintsEstandar = {
    "First record",  "Prior record",  "Next record",   "Last record",
    "Insert record", "Delete record", "Edit record",   "Post edit",
    "Cancel edit",   "Refresh data",  "Apply updates", "Cancel updates"};

const QString kStConfirmarBorrado = QStringLiteral("Delete record?");

// All pending updates are applied; each failed one goes to the data set's
// reconcile handling.
constexpr int kInErroresPermitidos = -1;

} // namespace

// Follows the data source: every notice may change which buttons apply.
class TNavegadorDatos::TEnlace : public db::DataLink
{
public:
    // The plain pointer is enough because the navigator owns the link.
    explicit TEnlace(TNavegadorDatos *pNavegador) : FNavegador(pNavegador) {}

protected:
    void activeChanged() override { FNavegador->ActualizarBotones(); }
    void editingChanged() override { FNavegador->ActualizarBotones(); }
    // The field is ignored: moving to another record can change bof, eof and emptiness, so
    // everything is recomputed.
    void recordChanged(db::Field *) override { FNavegador->ActualizarBotones(); }

private:
    TNavegadorDatos *FNavegador;
};

TNavegadorDatos::TNavegadorDatos(QWidget *AOwner)
    : QWidget(AOwner), FDataLink(std::make_unique<TEnlace>(this))
{
    FVisibles.fill(true);
    for (int i = 0; i < kInBotonesNavegador; ++i) {
        const auto lBoton = static_cast<TBotonNavegador>(i);
        auto *lBtn = new QToolButton(this);
        lBtn->setToolTip(HintDe(lBoton));
        // A click leaves the keyboard focus in the control being edited.
        lBtn->setFocusPolicy(Qt::NoFocus);
        // The button's value is captured by copy, so each handler keeps its own.
        ui::connectGuarded(lBtn, &QToolButton::clicked, this, [this, lBoton] { BtnClick(lBoton); });
        FBotones[size_t(i)] = lBtn;
    }
    // Twelve buttons of 20 give a width of 240; the placing itself happens in resizeEvent().
    resize(kInBotonesNavegador * 20, 25);
    ActualizarBotones();
}

TNavegadorDatos::~TNavegadorDatos() = default;

db::DataSource *TNavegadorDatos::DataSource() const
{
    return FDataLink->dataSource();
}

void TNavegadorDatos::setDataSource(db::DataSource *pDataSource)
{
    FDataLink->setDataSource(pDataSource);
    // Refreshed here as well, so the buttons are right even if the link sent no notice for the
    // change.
    ActualizarBotones();
}

QToolButton *TNavegadorDatos::Boton(TBotonNavegador pBoton) const
{
    return FBotones[size_t(Posicion(pBoton))];
}

QStringList TNavegadorDatos::HintsEstandar()
{
    QStringList lArHints;
    for (const char *lStHint : kHintsEstandar)
        lArHints << QString::fromLatin1(lStHint);
    return lArHints;
}

void TNavegadorDatos::setHints(const QStringList &pArHints)
{
    FHints = pArHints;
    for (int i = 0; i < kInBotonesNavegador; ++i)
        FBotones[size_t(i)]->setToolTip(HintDe(static_cast<TBotonNavegador>(i)));
}

// Falls back entry by entry: with the hints {"Inicio", ""} position 0 shows "Inicio", position 1
// is empty and shows "Prior record", and position 2 lies past the list and shows "Next record".
QString TNavegadorDatos::HintDe(TBotonNavegador pBoton) const
{
    const int lInPosicion = Posicion(pBoton);
    if (lInPosicion < FHints.size() && !FHints.at(lInPosicion).isEmpty())
        return FHints.at(lInPosicion);
    return QString::fromLatin1(kHintsEstandar[size_t(lInPosicion)]);
}

void TNavegadorDatos::setBotonesVisibles(const QList<TBotonNavegador> &pArBotones)
{
    for (int i = 0; i < kInBotonesNavegador; ++i) {
        // Kept apart from the widget's own visibility, which also reads false while the navigator
        // itself is hidden and would spoil the layout count.
        FVisibles[size_t(i)] = pArBotones.contains(static_cast<TBotonNavegador>(i));
        FBotones[size_t(i)]->setVisible(FVisibles[size_t(i)]);
    }
    AcomodarBotones();
}

bool TNavegadorDatos::BotonVisible(TBotonNavegador pBoton) const
{
    return FVisibles[size_t(Posicion(pBoton))];
}

// Qt sends no click from a disabled button, so the check matters when this is called from code. An
// exception from BeforeAction or from the action stops the sequence, and OnClick is then not
// emitted.
void TNavegadorDatos::BtnClick(TBotonNavegador pBoton)
{
    if (!Boton(pBoton)->isEnabled())
        return;
    if (BeforeAction)
        BeforeAction(*this, pBoton);
    EjecutarAccion(pBoton);
    emit OnClick(pBoton);
}

void TNavegadorDatos::EjecutarAccion(TBotonNavegador pBoton)
{
    db::DataSet *lDataSet = FDataLink->dataSet();
    if (!lDataSet)
        return;
    switch (pBoton) {
    case TBotonNavegador::Primero:
        lDataSet->first();
        break;
    case TBotonNavegador::Anterior:
        lDataSet->prior();
        break;
    case TBotonNavegador::Siguiente:
        lDataSet->next();
        break;
    case TBotonNavegador::Ultimo:
        lDataSet->last();
        break;
    case TBotonNavegador::Insertar:
        lDataSet->insert();
        break;
    case TBotonNavegador::Borrar:
        // The question is asked only when FConfirmDelete is set. Declining skips the deletion but
        // is no error, so OnClick still follows.
        if (!FConfirmDelete || ui::confirm(kStConfirmarBorrado))
            lDataSet->deleteRecord();
        break;
    case TBotonNavegador::Editar:
        lDataSet->edit();
        break;
    case TBotonNavegador::Aplicar:
        lDataSet->post();
        break;
    case TBotonNavegador::Cancelar:
        lDataSet->cancel();
        break;
    case TBotonNavegador::Refrescar:
        lDataSet->refresh();
        break;
    case TBotonNavegador::AplicarCambios:
        // Only a ClientDataSet has applyUpdates() here; for another kind the cast gives null and
        // nothing happens.
        if (auto *lCliente = qobject_cast<db::ClientDataSet *>(lDataSet))
            lCliente->applyUpdates(kInErroresPermitidos);
        break;
    case TBotonNavegador::CancelarCambios:
        lDataSet->cancelUpdates();
        break;
    }
}

void TNavegadorDatos::ActualizarBotones()
{
    // An inactive link counts as having no data set. The pointer is then null, and each use below
    // is reached only after lBoActivo has been tested.
    const db::DataSet *lDataSet = FDataLink->active() ? FDataLink->dataSet() : nullptr;
    const bool lBoActivo = lDataSet != nullptr;
    const bool lBoEditando = FDataLink->editing();
    const bool lBoModificable = lBoActivo && lDataSet->canModify();
    const bool lBoPendientes = lBoActivo && lDataSet->changeCount() > 0;
    const auto lHabilitar = [this](TBotonNavegador pBoton, bool pBoHabilitado) {
        Boton(pBoton)->setEnabled(pBoHabilitado);
    };
    lHabilitar(TBotonNavegador::Primero, lBoActivo && !lDataSet->bof());
    lHabilitar(TBotonNavegador::Anterior, lBoActivo && !lDataSet->bof());
    lHabilitar(TBotonNavegador::Siguiente, lBoActivo && !lDataSet->eof());
    lHabilitar(TBotonNavegador::Ultimo, lBoActivo && !lDataSet->eof());
    lHabilitar(TBotonNavegador::Insertar, lBoModificable);
    lHabilitar(TBotonNavegador::Borrar, lBoModificable && !lDataSet->isEmpty());
    // Edit and the pair post/cancel exclude each other through the editing state.
    lHabilitar(TBotonNavegador::Editar, lBoModificable && !lBoEditando);
    lHabilitar(TBotonNavegador::Aplicar, lBoModificable && lBoEditando);
    lHabilitar(TBotonNavegador::Cancelar, lBoModificable && lBoEditando);
    // Refreshing, like applying or cancelling pending updates, has to wait until the record being
    // edited is posted or cancelled.
    lHabilitar(TBotonNavegador::Refrescar, lBoActivo && !lBoEditando);
    lHabilitar(TBotonNavegador::AplicarCambios,
               lBoPendientes && !lBoEditando && qobject_cast<const db::ClientDataSet *>(lDataSet));
    lHabilitar(TBotonNavegador::CancelarCambios, lBoPendientes && !lBoEditando);
}

// Shares the width equally among the visible buttons and centres the row. With a width of 245 and
// 12 visible, each gets 245 / 12 = 20, 5 pixels remain, and the first button starts at 5 / 2 = 2.
void TNavegadorDatos::AcomodarBotones()
{
    int lInVisibles = 0;
    for (const bool lBoVisible : FVisibles)
        lInVisibles += lBoVisible ? 1 : 0;
    // Prevents a division by zero when every button is hidden.
    if (lInVisibles == 0)
        return;
    const int lInAncho = width() / lInVisibles;
    int lInIzquierda = (width() - lInAncho * lInVisibles) / 2;
    for (int i = 0; i < kInBotonesNavegador; ++i) {
        // Hidden buttons take no space, so the visible ones close up.
        if (!FVisibles[size_t(i)])
            continue;
        FBotones[size_t(i)]->setGeometry(lInIzquierda, 0, lInAncho, height());
        lInIzquierda += lInAncho;
    }
}

void TNavegadorDatos::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The positions derive from the current size and must be recomputed whenever it changes.
    AcomodarBotones();
}
