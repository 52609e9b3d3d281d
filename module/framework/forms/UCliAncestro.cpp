/*
 * Gives forms shared helpers for placing, enabling and colouring controls, one path for calling
 * server functions by name, and a list that deletes the components added at run time. The
 * ExecRemoteFunction variants end in the RemoteConnection overload, which packs the name and
 * inputs into one array, calls Generic and splits the reply into error text and results. The
 * control helpers keep no state; they act on the widgets passed to them.
 */
#include "framework/forms/UCliAncestro.h"

#include "ui_UCliAncestro.h"

#include "data/USDCOMConnection.h"
#include "dialogs/UDlgDependInfo.h"
#include "framework/UGnSesion.h"

#include "wire/RemoteConnection.h"

#include "ui/Guard.h"
#include "ui/Modal.h"

#include <QLabel>
#include <QPalette>
#include <QTabWidget>

#include <exception>

namespace
{

// The platform's colour of a control: a "Color" property when the class
// declares one, its palette's background otherwise.
void setControlColor(QWidget *aControl, const QColor &aColor)
{
    // Only a declared property counts: setProperty with an undeclared name would create a dynamic
    // property and colour nothing.
    if (aControl->metaObject()->indexOfProperty("Color") >= 0) {
        aControl->setProperty("Color", aColor);
        return;
    }
    QPalette palette = aControl->palette();
    palette.setColor(QPalette::Window, aColor);
    palette.setColor(QPalette::Base, aColor);
    aControl->setPalette(palette);
}

// Keeps a control's present background when its parent's colour changes:
// palettes are inherited, and a non-windowed control keeps its own colour.
void keepControlColor(QWidget *aControl)
{
    // Writing each colour back unchanged still marks it as set on this palette, and Qt then stops
    // taking it from the parent.
    QPalette palette = aControl->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
            palette.setColor(group, role, palette.color(group, role));
    aControl->setPalette(palette);
}

// Shows or hides a tab without changing the active page: hiding the active
// tab would make Qt activate another one.
void setTabVisibleKeepingPage(QTabWidget *aPageControl, int aIndex, bool aVisible)
{
    const int active = aPageControl->currentIndex();
    aPageControl->setTabVisible(aIndex, aVisible);
    aPageControl->setCurrentIndex(active);
}

// Labels stand for the platform's non-windowed controls.
bool isWindowed(const QWidget *aControl)
{
    return qobject_cast<const QLabel *>(aControl) == nullptr;
}

// The request of Generic: the function name, then the input's elements.
rtl::Variant genericRequest(const QString &FunctionName, const rtl::Variant &pDataIn)
{
    // An input that is not an array adds nothing to the request. [7, "X"] for function F becomes
    // [F, 7, "X"], so the upper bound is count, not count - 1.
    const int count = pDataIn.isArray() ? pDataIn.arrayCount() : 0;
    rtl::Variant request = rtl::Variant::array(0, count);
    request[0] = FunctionName;
    for (int i = 0; i < count; ++i)
        request[i + 1] = pDataIn.at(pDataIn.arrayLow() + i);
    return request;
}

// The results of a Generic reply: its elements after the error text.
rtl::Variant genericResults(const rtl::Variant &reply)
{
    // A reply ["", 10, 20] gives count 2 and results [10, 20].
    const int count = reply.arrayCount() - 1;
    rtl::Variant results = rtl::Variant::array(0, count - 1);
    for (int i = 0; i < count; ++i)
        results[i] = reply.at(reply.arrayLow() + 1 + i);
    return results;
}

} // namespace

TFrmCliAncestro::TFrmCliAncestro(QWidget *AOwner)
    : QWidget(AOwner), FUi(std::make_unique<Ui::TFrmCliAncestro>())
{
    FUi->setupUi(this);
}

// Defined here because unique_ptr needs the complete Ui class, from ui_UCliAncestro.h, to delete
// it.
TFrmCliAncestro::~TFrmCliAncestro() = default;

// move() works in the coordinates of the control's own parent, so aParent should be that parent.
// Widths 300 and 100 give left 100; a control wider than aParent gets a negative left.
void TFrmCliAncestro::CenterControl(QWidget *aControl, const QWidget *aParent, bool doVertical)
{
    // Integer division rounds toward zero, as the halves must.
    const int left = aParent->width() / 2 - aControl->width() / 2;
    const int top = doVertical ? aParent->height() / 2 - aControl->height() / 2 : aControl->y();
    aControl->move(left, top);
}

void TFrmCliAncestro::PropagateEnable(QWidget *pControl, bool Value, const QColor &aClEnabled,
                                      const QColor &aClDisabled)
{
    // Direct children only, since the recursion goes down by itself.
    const auto children = pControl->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (isWindowed(child))
            PropagateEnable(child, Value, aClEnabled, aClDisabled);
        else {
            child->setEnabled(Value);
            keepControlColor(child);
        }
    }
    // The container comes after its children so that labels have fixed their present colour before
    // its palette changes. Enabling in this order works because Qt remembers a child's own state
    // until its parent is enabled. An invalid colour leaves the colour as it is.
    pControl->setEnabled(Value);
    const QColor &color = Value ? aClEnabled : aClDisabled;
    if (color.isValid())
        setControlColor(pControl, color);
}

void TFrmCliAncestro::PropagateEnable(const QList<QWidget *> &pControls, bool Value,
                                      const QColor &aClEnabled, const QColor &aClDisabled)
{
    for (QWidget *control : pControls)
        PropagateEnable(control, Value, aClEnabled, aClDisabled);
}

void TFrmCliAncestro::SetPageControlTab(QTabWidget *aPageControl, int aPageIndex,
                                        bool ActivePageTabVisible, bool HideTabs)
{
    // With three pages, index 1 and HideTabs, only tab 1 stays visible, or none if
    // ActivePageTabVisible is false.
    if (HideTabs)
        for (int i = 0; i < aPageControl->count(); ++i)
            setTabVisibleKeepingPage(aPageControl, i, false);
    if (aPageIndex >= 0 && aPageIndex <= aPageControl->count() - 1)
        aPageControl->setCurrentIndex(aPageIndex);
    // Read again because an index out of range leaves the former page active; -1 means there are
    // no pages.
    const int active = aPageControl->currentIndex();
    if (active >= 0)
        setTabVisibleKeepingPage(aPageControl, active, ActivePageTabVisible);
}

// For [5, Null] and default 9, index 0 gives 5, while index 1 (null) and index 7 (out of range)
// give 9. A null default comes back as an empty variant.
rtl::Variant TFrmCliAncestro::ValOfVarArray(const rtl::Variant &Value, int ValIndex,
                                            const rtl::Variant &DefaultValue)
{
    if (Value.isArray() && ValIndex >= Value.arrayLow() && ValIndex <= Value.arrayHigh()) {
        const rtl::Variant &element = Value.at(ValIndex);
        if (!rtl::varIsEmptyOrNull(element))
            return element;
    }
    if (!rtl::varIsEmptyOrNull(DefaultValue))
        return DefaultValue;
    return rtl::Variant();
}

// pDataIn is a copy, so one variable may serve as input and output. The TS overloads take it by
// reference and clear pDataOut first, so there the two must differ.
int TFrmCliAncestro::ExecRemoteFunction(SDCOMConnection &pConnection, const QString &FunctionName,
                                        rtl::Variant pDataIn, rtl::Variant &pDataOut,
                                        QString &pStError)
{
    return ExecRemoteFunctionTS(pConnection, FunctionName, pDataIn, pDataOut, pStError);
}

int TFrmCliAncestro::ExecRemoteFunctionTS(SDCOMConnection &pConnection, const QString &FunctionName,
                                          const rtl::Variant &pDataIn, rtl::Variant &pDataOut,
                                          QString &pStError)
{
    // The cast selects the overload below; without it this method would call itself.
    return ExecRemoteFunctionTS(static_cast<wire::RemoteConnection &>(pConnection), FunctionName,
                                pDataIn, pDataOut, pStError);
}

// Returns the server's status, or 1 when connecting or calling throws; the exception becomes text
// in pStError.
int TFrmCliAncestro::ExecRemoteFunctionTS(wire::RemoteConnection &pConnection,
                                          const QString &FunctionName, const rtl::Variant &pDataIn,
                                          rtl::Variant &pDataOut, QString &pStError)
{
    pDataOut.clear();
    pStError.clear();
    QString failure;
    try {
        // The server object is reached as the platform does: connecting first.
        if (!pConnection.connected())
            pConnection.setConnected(true);
        rtl::Variant request = genericRequest(FunctionName, pDataIn);
        rtl::Variant reply;
        const int status = pConnection.call(QStringLiteral("Generic"), {request, reply}).toInt();
        // An empty array marks a call that returned without results; after a call that threw,
        // pDataOut stays an empty variant.
        pDataOut = rtl::Variant::array(0, -1);
        if (reply.isArray() && reply.arrayCount() > 0) {
            pStError = rtl::varToStr(reply.at(reply.arrayLow()));
            if (reply.arrayCount() > 1)
                pDataOut = genericResults(reply);
        }
        return status;
    } catch (const std::exception &error) {
        failure = ui::exceptionMessage(error);
    } catch (...) {
        failure = QStringLiteral("Error desconocido");
    }
    // Text already read from the server's reply is kept in place of the generic message.
    if (pStError.trimmed().isEmpty())
        pStError = QStringLiteral("Error al llamar la función remota '%1'\r\nError: %2")
                       .arg(FunctionName, failure);
    return 1;
}

void TFrmCliAncestro::MostrarLibreriasEnlazadas()
{
    TDlgDependInfo dialog(this);
    ui::execModal(dialog);
}

// The session's run-time components (framework/UGnSesion.h), kept here with
// the list's own code.
std::unique_ptr<TZListComponents> gLstComponentes;

TZListComponents::~TZListComponents()
{
    // Deletes the newest first. The entry is cleared before the delete, so a lookup made during
    // the component's destruction no longer finds it. A component already destroyed elsewhere
    // reads as null, and deleting null does nothing.
    for (qsizetype i = FItems.size() - 1; i >= 0; --i) {
        QObject *item = FItems[i].data();
        FItems[i].clear();
        delete item;
    }
    FItems.clear();
}

// The returned index stays good for Items: a component destroyed elsewhere leaves a null entry and
// the others do not shift.
int TZListComponents::Add(QObject *aItem)
{
    FItems.append(aItem);
    return int(FItems.size() - 1);
}

QObject *TZListComponents::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= FItems.size())
        return nullptr;
    return FItems[aIndex].data();
}

QObject *TZListComponents::ItemByName(const QString &aName) const
{
    // Case and outer blanks are ignored on both sides and the first match wins. An empty name
    // finds the first unnamed component.
    const QString wanted = aName.trimmed().toUpper();
    for (const QPointer<QObject> &item : FItems)
        if (item && item->objectName().trimmed().toUpper() == wanted)
            return item.data();
    return nullptr;
}

bool TZListComponents::ItemIs(const QString &aName, const QMetaObject &aClass) const
{
    QObject *item = ItemByName(aName);
    // cast also accepts classes derived from aClass.
    return item != nullptr && aClass.cast(item) != nullptr;
}

bool TZListComponents::ItemIs(int aIndex, const QMetaObject &aClass) const
{
    QObject *item = Items(aIndex);
    return item != nullptr && aClass.cast(item) != nullptr;
}
