/*
 * Keeps a combo box of descriptions in step with a data field that holds codes. The items and
 * FCodigos are parallel lists, matched by position. The field's value reaches the screen through
 * DataChange and SetComboText; a choice or typed text goes the other way through Click and Change,
 * which mark the data link modified, and UpdateData later writes the matching code to the field.
 * The simple style adds a permanent list view over the same model, and the owner-drawn styles hand
 * the painting of items to OnDrawItem.
 */
#include "controls/Zdbcmcod.h"

#include "controls/ListaCodigos.h"
#include "controls/PaintControl.h"

#include "db/DataSource.h"
#include "db/FieldDataLink.h"
#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "ui/Guard.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace
{

// Whether a typed character can go into the field: digits and signs for
// integers, also the decimal separator and the exponent for other numbers,
// anything for the rest.
bool CampoAceptaCaracter(const db::Field &pCampo, QChar pChCaracter)
{
    const db::FieldType lTipo = pCampo.dataType();
    const bool lBoEntero = db::isIntegerType(lTipo);
    if (!lBoEntero && !db::isFloatType(lTipo))
        return true;
    if (pChCaracter.isDigit() || pChCaracter == u'+' || pChCaracter == u'-')
        return true;
    // The separator is the one in the format settings: where that is a comma, a float field
    // refuses a dot, and an integer field refuses both.
    return !lBoEntero && (pChCaracter == rtl::formatSettings().decimalSeparator ||
                          pChCaracter == u'e' || pChCaracter == u'E');
}

// A printable character, as opposed to control keys.
bool EsCaracter(const QString &pStTexto)
{
    // 32 is the space, the first printable code, and 127 is the delete character. Keys that carry
    // no text fail the size test.
    return pStTexto.size() == 1 && pStTexto.at(0).unicode() >= 32 &&
           pStTexto.at(0).unicode() != 127;
}

// The list's items in the owner-drawn styles: painted by the combo's
// OnDrawItem, measured by its item height or OnMeasureItem.
class TDibujoItemsCodigo : public QStyledItemDelegate
{
public:
    explicit TDibujoItemsCodigo(TDBCmbCodigoBox *pCombo)
        : QStyledItemDelegate(pCombo), FCombo(pCombo)
    {
    }

    void paint(QPainter *pPintor, const QStyleOptionViewItem &pOpcion,
               const QModelIndex &pIndice) const override
    {
        // An owner-drawn style without an OnDrawItem handler falls back to the standard painting.
        if (!FCombo->DibujaItems()) {
            QStyledItemDelegate::paint(pPintor, pOpcion, pIndice);
            return;
        }
        ui::runGuarded(FCombo, [&] {
            FCombo->OnDrawItem(*FCombo, pIndice.row(), *pPintor, pOpcion.rect, pOpcion.state);
        });
    }

    QSize sizeHint(const QStyleOptionViewItem &pOpcion, const QModelIndex &pIndice) const override
    {
        // Only the height is ever replaced; the width stays the standard one. An item height of 0
        // or a missing OnMeasureItem leaves the standard height as well.
        QSize lTamano = QStyledItemDelegate::sizeHint(pOpcion, pIndice);
        using Estilo = TDBCmbCodigoBox::TComboStyle;
        if (FCombo->Style() == Estilo::OwnerDrawFixed && FCombo->ItemHeight() > 0) {
            lTamano.setHeight(FCombo->ItemHeight());
        } else if (FCombo->Style() == Estilo::OwnerDrawVariable && FCombo->OnMeasureItem) {
            // The handler starts from the standard height, so one that leaves the value alone
            // changes nothing.
            int lInAlto = lTamano.height();
            ui::runGuarded(FCombo, [&] { FCombo->OnMeasureItem(*FCombo, pIndice.row(), lInAlto); });
            lTamano.setHeight(lInAlto);
        }
        return lTamano;
    }

private:
    TDBCmbCodigoBox *FCombo;
};

} // namespace

TDBCmbCodigoBox::TDBCmbCodigoBox(QWidget *AOwner)
    : QComboBox(AOwner), FDataLink(std::make_unique<db::FieldDataLink>()),
      FPaintControl(std::make_unique<TPaintControl>(this))
{
    FDataLink->onDataChange = [this] { DataChange(); };
    FDataLink->onEditingChange = [this] { EditingChange(); };
    FDataLink->onUpdateData = [this] { UpdateData(); };
    setItemDelegate(new TDibujoItemsCodigo(this));
    // A QComboBox starts out not editable, so this call creates the edit part and connects it. It
    // already uses the data link and the paint control, which therefore have to exist by now.
    setStyle(TComboStyle::DropDown);

    // Qt emits activated for a user's choice but not for setCurrentIndex, so showing a field's
    // value does not come back as a choice.
    ui::connectGuarded(this, &QComboBox::activated, this, &TDBCmbCodigoBox::ItemElegido);
    // Any change of the items shows the field's value again (Qt also selects
    // the first item a list receives, which the field may not hold).
    for (auto lSenal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        ui::connectGuarded(model(), lSenal, this, [this] { DataChange(); });
    ui::connectGuarded(model(), &QAbstractItemModel::modelReset, this, [this] { DataChange(); });
    // Keeps the simple style's list on the combo's item. Index -1 gives an invalid model index,
    // which clears the list's current row.
    ui::connectGuarded(this, &QComboBox::currentIndexChanged, this, [this](int pInIndice) {
        if (FListaSimple)
            FListaSimple->setCurrentIndex(model()->index(pInIndice, modelColumn()));
    });
}

TDBCmbCodigoBox::~TDBCmbCodigoBox()
{
    // The base's destruction may still touch the items; nothing must come back here.
    model()->disconnect(this);
    // The callbacks hold this, and the link is destroyed only after this body, when the combo is
    // already partly gone.
    FDataLink->onDataChange = nullptr;
    FDataLink->onEditingChange = nullptr;
    FDataLink->onUpdateData = nullptr;
}

void TDBCmbCodigoBox::setStyle(TComboStyle pStyle)
{
    // Raised before anything is changed, so a refused call leaves the previous style in force.
    if (pStyle == TComboStyle::Simple && FDataSourceFixed)
        throw rtl::DatabaseError(QStringLiteral("Valor no asignado"));
    FStyle = pStyle;
    const bool lBoEditable = pStyle == TComboStyle::DropDown || pStyle == TComboStyle::Simple;
    // Acts only on a real change: DropDown and Simple share the same edit part, and connecting it
    // a second time would run Change twice for one keystroke. Turning editing on creates a new
    // edit part, which needs its own connection.
    if (lBoEditable != isEditable()) {
        setEditable(lBoEditable);
        if (lBoEditable)
            ConectarEdicion();
    }
    // A new edit part starts out writable, so its read-only state is taken from the link again.
    EditingChange();
    // The hidden box copied the old editability when it was made.
    FPaintControl->DestroyHandle();
    // The list is made once and kept; the other styles only hide it. As a child of the combo it is
    // destroyed with it.
    if (pStyle == TComboStyle::Simple && !FListaSimple) {
        FListaSimple = new QListView(this);
        FListaSimple->setObjectName(QStringLiteral("ListaSimple"));
        FListaSimple->setModel(model());
        FListaSimple->setModelColumn(modelColumn());
        FListaSimple->setEditTriggers(QAbstractItemView::NoEditTriggers);
        FListaSimple->setFocusPolicy(Qt::NoFocus);
        // Mouse events of an item view arrive at its viewport, so the filter has to sit there and
        // not on the list itself.
        FListaSimple->viewport()->installEventFilter(this);
        ui::connectGuarded(FListaSimple, &QListView::clicked, this, [this](const QModelIndex &i) {
            // setCurrentIndex emits no activated signal, so ItemElegido is called by hand to treat
            // the click as a choice.
            setCurrentIndex(i.row());
            ItemElegido();
        });
    }
    if (FListaSimple)
        FListaSimple->setVisible(pStyle == TComboStyle::Simple);
    updateGeometry();
    // Grows a control that is too low for the edit part and one row; a higher one keeps its size.
    // Both size methods count the list, so it must exist before this point.
    if (pStyle == TComboStyle::Simple && height() < minimumSizeHint().height())
        resize(width(), sizeHint().height());
    AcomodarListaSimple();
    DataChange();
    // When DataChange finds nothing to change, no currentIndexChanged reaches the list, and a
    // newly made one would show no current row.
    if (FListaSimple)
        FListaSimple->setCurrentIndex(model()->index(currentIndex(), modelColumn()));
    update();
}

QAbstractItemView *TDBCmbCodigoBox::ListaSimple() const
{
    return FStyle == TComboStyle::Simple ? FListaSimple : nullptr;
}

int TDBCmbCodigoBox::AltoEdicion() const
{
    // Calls the base version by name: the override adds the list's height, which does not belong
    // to the edit part.
    return QComboBox::sizeHint().height();
}

QSize TDBCmbCodigoBox::sizeHint() const
{
    QSize lTamano = QComboBox::sizeHint();
    if (FStyle != TComboStyle::Simple || !FListaSimple)
        return lTamano;
    const int lInFila = count() > 0 ? FListaSimple->sizeHintForRow(0) : fontMetrics().height() + 2;
    // At least one row, even for an empty list, and at most maxVisibleItems. With 30 items, a
    // limit of 10 and rows of 16 pixels, the list adds 160 pixels plus its frame.
    const int lInFilas = qBound(1, count(), maxVisibleItems());
    lTamano.rheight() += lInFilas * lInFila + 2 * FListaSimple->frameWidth();
    return lTamano;
}

QSize TDBCmbCodigoBox::minimumSizeHint() const
{
    QSize lTamano = QComboBox::minimumSizeHint();
    if (FStyle == TComboStyle::Simple && FListaSimple)
        lTamano.rheight() =
            AltoEdicion() + fontMetrics().height() + 2 + 2 * FListaSimple->frameWidth();
    return lTamano;
}

// The simple style: the edit part along the top, the list part below it.
void TDBCmbCodigoBox::AcomodarListaSimple()
{
    if (FStyle != TComboStyle::Simple || !FListaSimple)
        return;
    const int lInAlto = AltoEdicion();
    // A control lower than its edit part gives the list a height of 0 instead of a negative one.
    FListaSimple->setGeometry(0, lInAlto, width(), qMax(0, height() - lInAlto));
    if (QLineEdit *lEdicion = lineEdit()) {
        QStyleOptionFrame lMarco;
        lMarco.initFrom(this);
        // The same rectangle and line width that paintEvent uses for the frame, so the text stays
        // inside it.
        lMarco.rect = QRect(0, 0, width(), lInAlto);
        lMarco.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &lMarco, this);
        lEdicion->setGeometry(style()->subElementRect(QStyle::SE_LineEditContents, &lMarco, this));
    }
}

// A click in the list part of the simple style is ignored unless the record
// can be edited.
bool TDBCmbCodigoBox::eventFilter(QObject *watched, QEvent *event)
{
    // The second press of a double click arrives as its own event type and would otherwise get
    // past the check.
    const bool lBoClic =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (FListaSimple && watched == FListaSimple->viewport() && lBoClic) {
        // Starts as false so that an edit() that raises counts as a refusal and the click is
        // swallowed.
        bool lBoEdita = false;
        ui::runGuarded(this, [&] { lBoEdita = FDataLink->edit(); });
        if (!lBoEdita)
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

QStringList TDBCmbCodigoBox::Items() const
{
    QStringList lArItems;
    for (int i = 0; i < count(); ++i)
        lArItems << itemText(i);
    return lArItems;
}

void TDBCmbCodigoBox::setItems(const QStringList &pArItems)
{
    // No direct refresh is needed: the row signals of clear and addItems run DataChange, which
    // selects the field's value again.
    clear();
    addItems(pArItems);
}

void TDBCmbCodigoBox::setCodigos(const QStringList &pArCodigos)
{
    FCodigos = pArCodigos;
    // New codes cause no model signal, so the field's value has to be looked up again here.
    DataChange();
}

QString TDBCmbCodigoBox::DataField() const
{
    return FDataLink->fieldName();
}

void TDBCmbCodigoBox::setDataField(const QString &pStCampo)
{
    FDataLink->setFieldName(pStCampo);
}

db::DataSource *TDBCmbCodigoBox::DataSource() const
{
    return FDataLink->dataSource();
}

void TDBCmbCodigoBox::setDataSource(db::DataSource *pDataSource)
{
    FDataLink->setDataSource(pDataSource);
}

bool TDBCmbCodigoBox::ReadOnly() const
{
    return FDataLink->readOnly();
}

void TDBCmbCodigoBox::setReadOnly(bool pBoReadOnly)
{
    FDataLink->setReadOnly(pBoReadOnly);
}

db::Field *TDBCmbCodigoBox::Field() const
{
    return FDataLink->field();
}

bool TDBCmbCodigoBox::DibujaItems() const
{
    // True only with a handler set, so callers may invoke OnDrawItem without testing it
    // themselves.
    return (FStyle == TComboStyle::OwnerDrawFixed || FStyle == TComboStyle::OwnerDrawVariable) &&
           OnDrawItem;
}

bool TDBCmbCodigoBox::EsEstiloLista() const
{
    // The owner-drawn styles count as list styles too, since only DropDown and Simple are
    // editable.
    return !isEditable();
}

// In the editable styles the choice is the item whose text the edit part
// shows, so a typed description counts as choosing it.
QString TDBCmbCodigoBox::CodigoActual() const
{
    // With the items "Red" and "Blue", index 0 current and "Blue" typed, the search moves to
    // position 1. Typing "blue" finds nothing, because case matters, and the result is an empty
    // text.
    int lInIndice = currentIndex();
    if (isEditable() && (lInIndice < 0 || currentText() != itemText(lInIndice)))
        lInIndice = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return lInIndice < 0 ? QString() : CodigoEnPosicion(FCodigos, lInIndice);
}

// The field's value; without a field, nothing.
void TDBCmbCodigoBox::DataChange()
{
    const db::Field *lCampo = FDataLink->field();
    // The codes are compared with the field's edit text, so FCodigos has to hold them in that
    // form.
    SetComboText(lCampo ? lCampo->editText() : QString());
}

// Selects the item whose code is pStValor; an empty or unknown value selects
// nothing.
void TDBCmbCodigoBox::SetComboText(const QString &pStValor)
{
    // With the codes "A", "B", "C", the value "B" selects item 1. Of duplicate codes the first one
    // wins, and an empty value is not looked up at all, even if the list holds an empty code.
    const int lInIndice = pStValor.isEmpty() ? -1 : FCodigos.indexOf(pStValor);
    const QString lStMostrar = lInIndice < 0 ? QString() : itemText(lInIndice);
    // The index alone does not settle it in the editable styles: the user may have typed over the
    // text while the index stayed the same.
    if (currentIndex() == lInIndice && (!isEditable() || currentText() == lStMostrar))
        return;
    // Holds back painting so that the new index and the new text appear together. The simple style
    // and a control whose window does not exist yet go without this.
    const bool lBoSuspender = FStyle != TComboStyle::Simple && testAttribute(Qt::WA_WState_Created);
    if (lBoSuspender)
        setUpdatesEnabled(false);
    setCurrentIndex(lInIndice);
    if (isEditable())
        setEditText(lStMostrar);
    if (lBoSuspender)
        setUpdatesEnabled(true);
    update();
}

// The edit part accepts typing only while the record is being edited.
void TDBCmbCodigoBox::EditingChange()
{
    if (QLineEdit *lEdicion = lineEdit())
        lEdicion->setReadOnly(!FDataLink->editing());
}

void TDBCmbCodigoBox::UpdateData()
{
    // Stores the code and not the description shown. A typed text that matches no item gives an
    // empty code, and the field is set to that.
    if (db::Field *lCampo = FDataLink->field())
        lCampo->setText(CodigoActual());
}

void TDBCmbCodigoBox::Change()
{
    // Edit mode is requested before the handlers of OnChange run, and the link is marked modified
    // after them. Click keeps the same order.
    FDataLink->edit();
    emit OnChange();
    FDataLink->setModified();
}

void TDBCmbCodigoBox::Click()
{
    FDataLink->edit();
    emit OnClick();
    FDataLink->setModified();
}

// An item chosen from the list or by keys: refused (the field's value shown
// again) unless the record can be edited.
void TDBCmbCodigoBox::ItemElegido()
{
    if (!FDataLink->edit()) {
        FDataLink->reset();
        return;
    }
    // A choice from the list emits OnClick and then OnChange; typing in the edit part emits only
    // OnChange.
    Click();
    Change();
}

void TDBCmbCodigoBox::ConectarEdicion()
{
    // textEdited reports the user's edits but not setEditText, so SetComboText does not mark the
    // record as changed.
    ui::connectGuarded(lineEdit(), &QLineEdit::textEdited, this, [this] { Change(); });
}

void TDBCmbCodigoBox::SeleccionarTodo()
{
    if (QLineEdit *lEdicion = lineEdit())
        lEdicion->selectAll();
}

void TDBCmbCodigoBox::showPopup()
{
    // The simple style's list is always in view, so there is nothing to drop down.
    if (FStyle == TComboStyle::Simple)
        return;
    ui::runGuarded(this, [this] {
        // The result is ignored on purpose of the flow below: the list opens even when editing is
        // refused, and ItemElegido then turns the choice down.
        FDataLink->edit();
        emit OnDropDown();
    });
    QComboBox::showPopup();
}

// Closing the list without editing shows the field's value again.
void TDBCmbCodigoBox::hidePopup()
{
    QComboBox::hidePopup();
    ui::runGuarded(this, [this] {
        // While the record is being edited, a reset would throw away the choice just made.
        if (!FDataLink->editing())
            FDataLink->reset();
    });
}

void TDBCmbCodigoBox::keyPressEvent(QKeyEvent *event)
{
    // A key whose handling raised counts as used, so it does not travel on to the parent widget.
    if (!ui::runGuarded(this, [&] { TeclaPresionada(event); }))
        event->accept();
}

void TDBCmbCodigoBox::TeclaPresionada(QKeyEvent *event)
{
    const int lInTecla = event->key();
    // The base class moves the selection with these keys, so they are swallowed when the record
    // cannot be edited.
    if ((lInTecla == Qt::Key_Up || lInTecla == Qt::Key_Down) && !FDataLink->edit()) {
        event->accept();
        return;
    }
    if (lInTecla == Qt::Key_Escape) {
        FDataLink->reset();
        SeleccionarTodo();
        // Accepted here so that Escape does not go on to a surrounding dialog, which would close
        // on it.
        event->accept();
        return;
    }
    if (EsCaracter(event->text())) {
        const db::Field *lCampo = FDataLink->field();
        // Without a field there is no type to check and any character passes. In an integer field
        // an "x" only beeps.
        if (lCampo && !CampoAceptaCaracter(*lCampo, event->text().at(0))) {
            QApplication::beep();
            event->accept();
            return;
        }
        // Has to come before the base class handles the key: entering edit mode runs
        // EditingChange, which makes the edit part writable in time for this first character.
        FDataLink->edit();
    } else if (lInTecla == Qt::Key_Backspace || event->matches(QKeySequence::Paste) ||
               event->matches(QKeySequence::Cut)) {
        // These keys change the text without being printable characters, so edit mode is requested
        // for them separately.
        FDataLink->edit();
    }
    QComboBox::keyPressEvent(event);
}

// Leaving the control writes the record; when that fails the control keeps
// the focus with its text selected and the error goes to the application.
// Focus lost to a popup or another window is no leaving.
void TDBCmbCodigoBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    const Qt::FocusReason lMotivo = event->reason();
    // FSaliendo ignores a further loss of focus while the record is still being written or its
    // error reported, so the write does not start twice.
    if (FSaliendo || lMotivo == Qt::PopupFocusReason || lMotivo == Qt::ActiveWindowFocusReason)
        return;
    FSaliendo = true;
    ui::runGuarded(this, [this] {
        try {
            FDataLink->updateRecord();
        } catch (...) {
            // Text and focus are restored before the error is passed on, so the control is ready
            // again by the time runGuarded handles it.
            SeleccionarTodo();
            setFocus();
            throw;
        }
    });
    FSaliendo = false;
}

void TDBCmbCodigoBox::paintEvent(QPaintEvent *event)
{
    if (FStyle == TComboStyle::Simple) {
        // A frame around the edit part; the list part paints itself.
        QStylePainter lPintor(this);
        QStyleOptionFrame lMarco;
        lMarco.initFrom(this);
        lMarco.rect = QRect(0, 0, width(), AltoEdicion());
        lMarco.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &lMarco, this);
        lMarco.state |= QStyle::State_Sunken;
        lPintor.drawPrimitive(QStyle::PE_PanelLineEdit, lMarco);
        return;
    }
    if (!DibujaItems()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter lPintor(this);
    QStyleOptionComboBox lOpcion;
    initStyleOption(&lOpcion);
    // The item's content is left to OnDrawItem, so the style receives neither text nor icon and
    // draws just the frame and the arrow.
    lOpcion.currentText.clear();
    lOpcion.currentIcon = QIcon();
    lPintor.drawComplexControl(QStyle::CC_ComboBox, lOpcion);
    // With nothing selected there is no row to hand to OnDrawItem, and the field stays blank.
    if (currentIndex() < 0)
        return;
    const QRect lArea =
        style()->subControlRect(QStyle::CC_ComboBox, &lOpcion, QStyle::SC_ComboBoxEditField, this);
    QStyle::State lEstado = QStyle::State_Enabled;
    if (hasFocus())
        lEstado |= QStyle::State_HasFocus | QStyle::State_Selected;
    ui::runGuarded(this, [&] { OnDrawItem(*this, currentIndex(), lPintor, lArea, lEstado); });
}

void TDBCmbCodigoBox::PintarReplica(QPainter &pPintor)
{
    QComboBox *lCopia = FPaintControl->Handle();
    // Painted from the field's present value, not from the combo's selection, so each call shows
    // the record current at that moment.
    const db::Field *lCampo = FDataLink->field();
    const QString lStValor = lCampo ? lCampo->editText() : QString();
    const int lInIndice = lStValor.isEmpty() ? -1 : FCodigos.indexOf(lStValor);
    lCopia->clear();
    if (EsEstiloLista()) {
        lCopia->addItems(Items());
        // Filling an empty list box selects its first item, so the index is set even when it is
        // -1.
        lCopia->setCurrentIndex(lInIndice);
    } else {
        // A value missing from FCodigos is painted as it stands: "9" without a matching code shows
        // as "9", whereas SetComboText would show nothing.
        lCopia->setEditText(lInIndice < 0 ? lStValor : itemText(lInIndice));
    }
    lCopia->render(&pPintor);
}

QComboBox *TDBCmbCodigoBox::ReplicaBox() const
{
    // Asks first because Handle would create the box; the result is null until a replica is
    // painted and again after the box is discarded.
    return FPaintControl->HandleAllocated() ? FPaintControl->Handle() : nullptr;
}

// The replica's hidden box follows the control's window, position and font.
bool TDBCmbCodigoBox::event(QEvent *event)
{
    if (event->type() == QEvent::WinIdChange)
        FPaintControl->DestroyHandle();
    const bool lBoAtendido = QComboBox::event(event);
    // The base places its edit part over the whole control after these.
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::Polish:
        AcomodarListaSimple();
        break;
    default:
        break;
    }
    return lBoAtendido;
}

void TDBCmbCodigoBox::changeEvent(QEvent *event)
{
    // The box took its font when it was made and would go on painting with the old one.
    if (event->type() == QEvent::FontChange)
        FPaintControl->DestroyHandle();
    QComboBox::changeEvent(event);
}

void TDBCmbCodigoBox::moveEvent(QMoveEvent *event)
{
    FPaintControl->DestroyHandle();
    QComboBox::moveEvent(event);
}

void TDBCmbCodigoBox::resizeEvent(QResizeEvent *event)
{
    // The box also keeps the size it was made with, so the next replica needs a new one.
    FPaintControl->DestroyHandle();
    QComboBox::resizeEvent(event);
}
