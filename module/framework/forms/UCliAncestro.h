#pragma once
// TFrmCliAncestro: the root of the suite's client forms. It adds the utility
// operations every derived form uses: centring a control, enabling a whole
// control tree with colours, showing one page of a page control, reading an
// element of a variant array safely, calling a named function of the
// application server and showing the linked-libraries dialog.
//
// TZListComponents: a list that owns its components.

#include "rtl/Variant.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QTabWidget;
class SDCOMConnection;

namespace wire
{
class RemoteConnection;
}

namespace Ui
{
class TFrmCliAncestro;
}

class TFrmCliAncestro : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmCliAncestro(QWidget *AOwner = nullptr);
    ~TFrmCliAncestro() override;

    // aControl's left becomes half aParent's width minus half its own (each
    // half rounded toward zero); with doVertical its top likewise from the heights.
    static void CenterControl(QWidget *aControl, const QWidget *aParent, bool doVertical);

    // Enables or disables pControl and its whole tree. Labels (the platform's
    // non-windowed controls) only change their state; every other widget is
    // handled recursively and then takes aClEnabled or aClDisabled as its
    // colour, unless that colour is invalid (no colour).
    static void PropagateEnable(QWidget *pControl, bool Value, const QColor &aClEnabled,
                                const QColor &aClDisabled);
    static void PropagateEnable(const QList<QWidget *> &pControls, bool Value,
                                const QColor &aClEnabled, const QColor &aClDisabled);

    // Optionally hides every tab, activates page aPageIndex when it exists and
    // shows or hides the active page's tab. Qt paints double-buffered, so page
    // switches need no extra style against flicker.
    static void SetPageControlTab(QTabWidget *aPageControl, int aPageIndex,
                                  bool ActivePageTabVisible, bool HideTabs);

    // Element ValIndex of Value when it is there and neither empty nor null;
    // otherwise DefaultValue unless it is empty or null; otherwise empty.
    static rtl::Variant ValOfVarArray(const rtl::Variant &Value, int ValIndex,
                                      const rtl::Variant &DefaultValue = rtl::Variant());

    // Calls FunctionName through the server's Generic operation with the
    // elements of pDataIn as arguments, connecting first when needed.
    // pDataOut receives the results (an array from index 0, empty when none)
    // and pStError the server's error text. Returns the server's status, or 1
    // with a composed pStError when the call fails.
    static int ExecRemoteFunction(SDCOMConnection &pConnection, const QString &FunctionName,
                                  rtl::Variant pDataIn, rtl::Variant &pDataOut, QString &pStError);
    static int ExecRemoteFunctionTS(SDCOMConnection &pConnection, const QString &FunctionName,
                                    const rtl::Variant &pDataIn, rtl::Variant &pDataOut,
                                    QString &pStError);
    static int ExecRemoteFunctionTS(wire::RemoteConnection &pConnection,
                                    const QString &FunctionName, const rtl::Variant &pDataIn,
                                    rtl::Variant &pDataOut, QString &pStError);

    // Shows the linked-libraries dialog modally and frees it.
    void MostrarLibreriasEnlazadas();

private:
    std::unique_ptr<Ui::TFrmCliAncestro> FUi;
};

// Owns its components: destroying the list frees them, from the last to the
// first. A slot whose component was freed elsewhere reads as empty.
class TZListComponents
{
public:
    TZListComponents() = default;
    ~TZListComponents();
    TZListComponents(const TZListComponents &) = delete;
    TZListComponents &operator=(const TZListComponents &) = delete;

    int Add(QObject *aItem);
    int Count() const { return int(FItems.size()); }
    // The item at aIndex; nullptr for an empty slot or an index outside the list.
    QObject *Items(int aIndex) const;

    // The first present item whose trimmed, upper-cased name equals aName
    // trimmed and upper-cased; nullptr when none.
    QObject *ItemByName(const QString &aName) const;
    // True when the item is present and of aClass or a descendant.
    bool ItemIs(const QString &aName, const QMetaObject &aClass) const;
    bool ItemIs(int aIndex, const QMetaObject &aClass) const;

private:
    QList<QPointer<QObject>> FItems;
};
