/*
 * Opens a notes window for the form, or for the value of one field of the bound data set, and
 * picks the button's picture from whether notes exist in that scope. FCampo decides the scope:
 * when it is empty the notes belong to the whole form, otherwise to the field's current value.
 * Clicks, scrolls and posts all go through ConVentana, which builds a window for one piece of work
 * and frees it at the end. Handlers chained onto the data set hold the button weakly, so the data
 * set can outlive it.
 */
#include "notes/ZNotas.h"

#include "notes/IFrmNotas.h"
#include "notes/UNotasDatos.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "ui/FocusMark.h"
#include "ui/Guard.h"
#include "ui/Resources.h"

#include <QCoreApplication>

#include <utility>

namespace
{

const QString kImagenSinNotas = QStringLiteral("NOTAS");
const QString kImagenConNotas = QStringLiteral("NOTASB");

// The handler that runs the data set's own one first, then the button's
// (while the button still exists).
std::function<void(db::DataSet &)> Encadenar(std::function<void(db::DataSet &)> pAnterior,
                                             QPointer<TZNotas> pBoton,
                                             void (TZNotas::*pPropio)(db::DataSet &))
{
    // The previous handler is moved into the lambda, so the new handler owns it and can replace it
    // in the same data set slot.
    return [pAnterior = std::move(pAnterior), pBoton, pPropio](db::DataSet &pDataSet) {
        // Calling an empty std::function throws, and a data set without a handler of its own hands
        // one over.
        if (pAnterior)
            pAnterior(pDataSet);
        // Tested after the previous handler has run, since that handler may itself have destroyed
        // the button.
        if (pBoton)
            (pBoton.data()->*pPropio)(pDataSet);
    };
}

} // namespace

TZNotas::TZNotas(QWidget *AOwner) : QToolButton(AOwner)
{
    setFixedSize(28, 28);
    setAutoRaise(true);
    // A flat button's style shows no focus: the button marks it itself.
    ui::markFocus(this);
    // Only a starting picture: nothing is asked about existing notes here.
    AsignarImagen(false);
    ui::connectGuarded(this, &QToolButton::clicked, this, &TZNotas::Click);
}

TZNotas::~TZNotas() = default;

void TZNotas::AsignarImagen(bool pBoExisten)
{
    FBoConNotas = pBoExisten;
    const QPixmap lImagen = ui::resourcePicture(pBoExisten ? kImagenConNotas : kImagenSinNotas);
    setIcon(QIcon(lImagen));
    // The icon size follows the loaded picture, so it is not scaled to the style's default icon
    // size.
    setIconSize(lImagen.size());
}

void TZNotas::SetDataSet(db::DataSet *Value)
{
    // Setting the same data set again must not chain the handlers a second time, or one scroll
    // would query the notes twice.
    if (Value == FDataSet)
        return;
    FDataSet = Value;
    // With null, handlers chained earlier stay in place but do nothing, because RefrescarRegistro
    // returns when FDataSet is null.
    if (!Value)
        return;
    // Each chained handler keeps the data set's previous one, so the data set
    // still runs it should the button go away.
    Value->afterScroll =
        Encadenar(std::move(Value->afterScroll), this, &TZNotas::DataSetAfterScroll);
    Value->afterPost = Encadenar(std::move(Value->afterPost), this, &TZNotas::DataSetAfterPost);
}

void TZNotas::ConVentana(QObject *pOwner, const std::function<void(IFrmNotas &)> &pAccion)
{
    std::unique_ptr<IFrmNotas> lFrmNotas = CrearFrmNotas(pOwner);
    // Declared after the window's pointer and so destroyed before it: gFrmNotas is already null
    // when the window is freed.
    struct Referencia {
        Referencia(IFrmNotas *pFrm) { gFrmNotas = pFrm; }
        ~Referencia() { gFrmNotas = nullptr; }
    } lReferencia(lFrmNotas.get());
    pAccion(*lFrmNotas);
}

QWidget *TZNotas::Dueno() const
{
    return window();
}

// Empty field and value texts ask about the form as a whole, even when FCampo is set. The answer
// is returned without touching the picture.
bool TZNotas::ExistenNotas()
{
    bool lBoExisten = false;
    ConVentana(QCoreApplication::instance(), [this, &lBoExisten](IFrmNotas &pFrm) {
        lBoExisten = pFrm.PExistenNotas(Dueno(), FSERVIDOR, FUsuario, FForma, QString(), QString(),
                                        QString());
    });
    return lBoExisten;
}

void TZNotas::Click()
{
    // Runs before any property is read, so the host can still set the field, form or user for this
    // click.
    if (OnClick)
        OnClick(*this);
    ConVentana(Dueno(), [this](IFrmNotas &pFrm) {
        QObject *lOwner = Dueno();
        if (FCampo.isEmpty()) {
            pFrm.PGenerarNotas(lOwner, FSERVIDOR, FUsuario, FForma, FTituloForma, QString(),
                               QString(), QString());
            AsignarImagen(pFrm.PExistenNotas(lOwner, FSERVIDOR, FUsuario, FForma, QString(),
                                             QString(), QString()));
            return;
        }
        // The exception leaves through ConVentana, which still clears the reference and frees the
        // window.
        if (!FDataSet)
            throw rtl::Exception(QStringLiteral("La propiedad DataSet no ha sido asiganda."));
        const db::Field &lField = *FDataSet->fieldByName(FCampo);
        // Title and value are copied before the window opens, so the check afterwards asks about
        // the same value even if the record has changed meanwhile.
        const QString lStTitulo = lField.displayLabel();
        const bool lBoNulo = lField.isNull();
        const QString lStValor = lBoNulo ? QString() : TextoValorCampo(lField);
        pFrm.PGenerarNotas(lOwner, FSERVIDOR, FUsuario, FForma, FTituloForma, FCampo, lStTitulo,
                           lStValor);
        AsignarImagen(pFrm.PExistenNotas(lOwner, FSERVIDOR, FUsuario, FForma, FCampo, lStValor,
                                         lBoNulo ? QString() : lStValor));
    });
}

void TZNotas::DataSetAfterScroll(db::DataSet &pDataSet)
{
    // The argument is ignored because the record is read from FDataSet; a handler left on an
    // earlier data set therefore refreshes from the one bound now.
    Q_UNUSED(pDataSet);
    RefrescarRegistro();
}

void TZNotas::DataSetAfterPost(db::DataSet &pDataSet)
{
    Q_UNUSED(pDataSet);
    RefrescarRegistro();
}

// Creates a window and asks for the notes on every call, so a scroll through many records repeats
// that work for each record with a non-null value.
void TZNotas::RefrescarRegistro()
{
    if (!FDataSet || FCampo.isEmpty())
        return;
    const db::Field &lField = *FDataSet->fieldByName(FCampo);
    if (lField.isNull())
        return;
    const QString lStValor = TextoValorCampo(lField);
    ConVentana(Dueno(), [this, &lStValor](IFrmNotas &pFrm) {
        AsignarImagen(
            pFrm.PExistenNotas(Dueno(), FSERVIDOR, FUsuario, FForma, FCampo, lStValor, lStValor));
    });
}
