/*
 * Checks the helpers of the ancestor form and its component list against small widget trees built
 * in each test, largely through tables of cases. The helpers are static, so only the tests of the
 * form's look and of its libraries dialog create a form. The remote calls are tried first against
 * a port where no server answers, then, through a parameterised fixture, against a test server on
 * each of two database engines. They report failure by a status and a text passed by reference, so
 * the tests put stale values there first to prove that they are overwritten. The class with
 * Q_OBJECT lives in this source, which is why the moc output is included at the end.
 */
#include "framework/forms/UCliAncestro.h"

#include "data/USDCOMConnection.h"
#include "dialogs/UDlgDependInfo.h"

#include "DialogScreenshot.h"
#include "EngineTest.h"
#include "TestDatabases.h"

#include "ui/MessageScript.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <vector>

using namespace testserver;

namespace
{

TEST(FrmCliAncestro, StoredSizeAndFont)
{
    // Built without a parent or any setup, so the size and font read here are those the form gives
    // itself.
    TFrmCliAncestro form;
    EXPECT_EQ(form.objectName(), "FrmCliAncestro");
    EXPECT_EQ(form.size(), QSize(527, 242));
    EXPECT_EQ(form.font().family(), "Tahoma");
    EXPECT_EQ(form.font().pointSize(), 8);
    form.show();
    EXPECT_TRUE(SaveDialogScreenshot(form, QStringLiteral("TFrmCliAncestro.png")));
}

TEST(FrmCliAncestro, CenterControlHalvesEachSizeTowardZero)
{
    struct Case {
        QSize parent, control;
        bool vertical;
        QPoint expected;
    };
    // Each size is halved on its own and the halves are subtracted: 100/2 - 31/2 = 50 - 15 = 35,
    // where (100 - 31)/2 would give 34. In the last row 20/2 - 45/2 = 10 - 22 = -12 and 9/2 - 25/2
    // = 4 - 12 = -8.
    const Case cases[] = {
        {{100, 50}, {31, 11}, true, {35, 20}},
        {{101, 51}, {30, 10}, false, {35, 7}}, // the top stays where it was
        {{20, 9}, {45, 25}, true, {-12, -8}},  // larger than its parent: negative halves
    };
    for (const Case &c : cases) {
        QWidget parent;
        parent.resize(c.parent);
        QWidget control(&parent);
        // The start at (3, 7) is no centred position in the cases, so the 7 expected without
        // vertical centring can only be the old top.
        control.setGeometry(QRect(QPoint(3, 7), c.control));
        TFrmCliAncestro::CenterControl(&control, &parent, c.vertical);
        EXPECT_EQ(control.pos(), c.expected) << c.parent.width() << "x" << c.parent.height();
        EXPECT_EQ(control.size(), c.control);
    }
}

// A panel with an edit and a label, beside another edit.
struct ControlTree {
    // Declared first because the members below are created as its children, in declaration order.
    // It also owns them: destroying root deletes the whole tree, so nothing is freed by hand.
    QWidget root;
    QFrame *panel = new QFrame(&root);
    QLineEdit *edit = new QLineEdit(panel);
    QLabel *label = new QLabel(panel);
    QLineEdit *other = new QLineEdit(&root);

    std::vector<QWidget *> all() { return {&root, panel, edit, label, other}; }
};

TEST(FrmCliAncestro, PropagateEnableReachesTheWholeTreeAndColoursAllButLabels)
{
    ControlTree tree;
    // The label's colour is read from the Window role, its background, while the edits and panels
    // are checked on Base.
    const QColor labelColor = tree.label->palette().color(QPalette::Active, QPalette::Window);

    TFrmCliAncestro::PropagateEnable(&tree.root, false, Qt::white, Qt::gray);
    // With a null ancestor isEnabledTo tells whether the control or something above it was
    // disabled, so it gives the effective state and not which control was switched off.
    for (QWidget *widget : tree.all())
        EXPECT_FALSE(widget->isEnabledTo(nullptr)) << widget->metaObject()->className();
    // The casts give the braced list a single element type; a mix of QFrame and QLineEdit pointers
    // would not deduce one.
    for (QWidget *widget : {&tree.root, static_cast<QWidget *>(tree.panel),
                            static_cast<QWidget *>(tree.edit), static_cast<QWidget *>(tree.other)})
        EXPECT_EQ(widget->palette().color(QPalette::Base), QColor(Qt::gray));
    EXPECT_EQ(tree.label->palette().color(QPalette::Active, QPalette::Window), labelColor);

    // The first colour is for enabled controls and the second for disabled ones, so the same
    // arguments with true must turn the gray back to white.
    TFrmCliAncestro::PropagateEnable(&tree.root, true, Qt::white, Qt::gray);
    for (QWidget *widget : tree.all())
        EXPECT_TRUE(widget->isEnabled()) << widget->metaObject()->className();
    EXPECT_EQ(tree.edit->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(tree.label->palette().color(QPalette::Active, QPalette::Window), labelColor);
}

TEST(FrmCliAncestro, PropagateEnableWithNoColourKeepsEveryColour)
{
    ControlTree tree;
    // The background colours of a control, enabled and disabled.
    const auto colours = [](const QWidget *widget) {
        // Qt keeps a separate colour for each group, and a widget draws with the group of its
        // state. Both groups are read, so that a change seen only while disabled cannot go
        // unnoticed.
        QList<QColor> result;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled})
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
                result << widget->palette().color(group, role);
        return result;
    };
    std::vector<QList<QColor>> before;
    for (QWidget *widget : tree.all())
        before.push_back(colours(widget));

    // Disables first and enables afterwards on the same tree, so the second pass also shows that
    // no colour was left behind by the first.
    for (bool value : {false, true}) {
        TFrmCliAncestro::PropagateEnable(&tree.root, value, QColor(), QColor());
        // The controls come in the same order as when their colours were taken, so index i stands
        // for the same control in both lists.
        const auto widgets = tree.all();
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            EXPECT_EQ(widgets[i]->isEnabled(), value);
            EXPECT_EQ(colours(widgets[i]), before[i]) << widgets[i]->metaObject()->className();
        }
    }
}

TEST(FrmCliAncestro, PropagateEnableOverAListHandlesEachControl)
{
    ControlTree first, second;
    // The first tree is given from its root, the second only from its panel. The sibling edit of
    // that panel must therefore stay enabled. The enabled colour is invalid and the disabled one
    // is not: only the latter is needed here.
    TFrmCliAncestro::PropagateEnable({&first.root, second.panel}, false, QColor(), Qt::gray);
    EXPECT_FALSE(first.edit->isEnabledTo(nullptr));
    EXPECT_FALSE(second.edit->isEnabledTo(nullptr));
    EXPECT_EQ(second.edit->palette().color(QPalette::Base), QColor(Qt::gray));
    EXPECT_TRUE(second.other->isEnabled()) << "outside the given controls";
}

// A control of the suite that publishes its own colour.
class ColouredPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor Color MEMBER Color)
public:
    using QWidget::QWidget;
    // MEMBER ties the property straight to this field, so code that knows only QWidget can read
    // and write it through the meta-object.
    QColor Color = Qt::yellow;
};

TEST(FrmCliAncestro, PropagateEnableSetsAPublishedColour)
{
    QWidget root;
    auto *panel = new ColouredPanel(&root);
    auto *edit = new QLineEdit(panel);
    TFrmCliAncestro::PropagateEnable(&root, false, Qt::white, Qt::red);
    EXPECT_EQ(panel->Color, QColor(Qt::red));
    EXPECT_FALSE(edit->isEnabledTo(nullptr));
    // An invalid colour means leave it alone: the panel keeps the red of the disabled state and
    // does not go back to its first yellow.
    TFrmCliAncestro::PropagateEnable(&root, true, QColor(), Qt::red);
    EXPECT_EQ(panel->Color, QColor(Qt::red)) << "no colour: the published one stays";
}

TEST(FrmCliAncestro, SetPageControlTabShowsThePageAndItsTab)
{
    struct Case {
        int index;
        bool activeTabVisible, hideTabs;
        int expectedActive;
        std::vector<bool> expectedVisible;
    };
    // In the first case only the active tab stays. In the second page 2 is active although its own
    // tab is hidden. Index 3 is one past the last of three pages and -1 is below the first: both
    // leave page 0 active, yet the two flags still decide which tabs show.
    const Case cases[] = {
        {1, true, true, 1, {false, true, false}},    {2, false, false, 2, {true, true, false}},
        {3, true, false, 0, {true, true, true}}, // no such page: the active one stays
        {-1, false, true, 0, {false, false, false}}, {0, true, false, 0, {true, true, true}},
    };
    for (const Case &c : cases) {
        // New for each case, since the active page and the hidden tabs would otherwise carry over
        // to the next one.
        QTabWidget pages;
        for (const char *name : {"TabUno", "TabDos", "TabTres"})
            pages.addTab(new QWidget, QString::fromLatin1(name));
        TFrmCliAncestro::SetPageControlTab(&pages, c.index, c.activeTabVisible, c.hideTabs);
        EXPECT_EQ(pages.currentIndex(), c.expectedActive) << "page " << c.index;
        for (int i = 0; i < pages.count(); ++i)
            EXPECT_EQ(pages.isTabVisible(i), c.expectedVisible[i])
                << "page " << c.index << " tab " << i;
    }
}

TEST(FrmCliAncestro, ValOfVarArrayGivesTheElementOrTheDefault)
{
    // The bounds are 1 to 4 and element 3 is never assigned, so the array holds a value, a null,
    // an empty and a text. A null default, in the last but one case, comes back as an empty
    // variant and not as null.
    rtl::Variant values = rtl::Variant::array(1, 4);
    values[1] = 10;
    values[2] = rtl::Variant::null();
    values[4] = QStringLiteral("cuatro");
    const rtl::Variant fallback(QStringLiteral("omisión"));
    struct Case {
        rtl::Variant value;
        int index;
        rtl::Variant defaultValue, expected;
    };
    const Case cases[] = {
        {values, 1, fallback, 10},
        {values, 4, fallback, QStringLiteral("cuatro")},
        {values, 2, fallback, fallback},          // null element
        {values, 3, fallback, fallback},          // empty element
        {values, 5, fallback, fallback},          // above the upper bound
        {values, 0, fallback, fallback},          // below the lower bound
        {rtl::Variant(7), 0, fallback, fallback}, // no array
        {values, 2, rtl::Variant::null(), rtl::Variant()},
        {values, 5, rtl::Variant(), rtl::Variant()},
    };
    for (const Case &c : cases) {
        const rtl::Variant result =
            TFrmCliAncestro::ValOfVarArray(c.value, c.index, c.defaultValue);
        // The type is compared too, so that an empty result is told from a null one whatever the
        // equality of variants makes of them.
        EXPECT_EQ(result.type(), c.expected.type()) << "index " << c.index;
        EXPECT_EQ(result, c.expected) << "index " << c.index;
    }
}

TEST(FrmCliAncestro, ExecRemoteFunctionOnAnUnreachableServerGivesStatusOneAndTheComposedText)
{
    SDCOMConnection connection;
    connection.setObjectName("DCOMCnction");
    // The computer name carries host and port together; the same text is looked for in the error
    // below.
    connection.setComputerName("127.0.0.1:1");
    connection.setServerName(dcomProgramId);
    rtl::Variant out(5);
    QString error = "anterior";
    const int status = TFrmCliAncestro::ExecRemoteFunction(connection, "FechaServidor",
                                                           rtl::Variant::arrayOf({1}), out, error);
    EXPECT_EQ(status, 1);
    const QString head = "Error al llamar la función remota 'FechaServidor'\r\nError: ";
    EXPECT_TRUE(error.startsWith(head)) << error.toStdString();
    EXPECT_TRUE(error.mid(head.size()).contains("127.0.0.1:1")) << error.toStdString();
    // The 5 put in before the call must be gone: a failed call leaves no old result that could be
    // taken for an answer.
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(connection.connected());
}

// A suite name of its own, so that the instantiation below over the two engines applies to these
// tests.
class CliAncestroServerTest : public LoggedInTest
{
};

TEST_P(CliAncestroServerTest, ExecRemoteFunctionTSPassesTheArgumentsAndSplitsTheReply)
{
    rtl::Variant in = rtl::Variant::array(1, 3); // the input's own bounds do not matter
    in[1] = 42;
    in[2] = QStringLiteral("año");
    in[3] = rtl::Variant::null();
    rtl::Variant out;
    QString error = "anterior";
    EXPECT_EQ(TFrmCliAncestro::ExecRemoteFunctionTS(*m_session, "Eco", in, out, error), 0);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(out.isArray());
    // The input ran from 1 to 3 and the reply runs from 0 to 2: callers index the results from
    // zero whatever bounds they sent.
    EXPECT_EQ(out.arrayLow(), 0);
    ASSERT_EQ(out.arrayCount(), 3);
    EXPECT_EQ(out.at(0).toInt(), 42);
    EXPECT_EQ(out.at(1).toString(), "año");
    EXPECT_TRUE(out.at(2).isNull());

    // An empty variant and a plain 9 both count as no arguments. Eco gives back what it is sent,
    // so the empty reply shows that the 9 was not passed on as a single argument.
    for (const rtl::Variant &none : {rtl::Variant(), rtl::Variant(9)}) {
        out = rtl::Variant(1);
        EXPECT_EQ(TFrmCliAncestro::ExecRemoteFunctionTS(*m_session, "Eco", none, out, error), 0);
        ASSERT_TRUE(out.isArray()) << "no results: an empty array";
        EXPECT_EQ(out.arrayCount(), 0);
    }
}

TEST_P(CliAncestroServerTest, ExecRemoteFunctionTSKeepsTheServersErrorAndStatus)
{
    rtl::Variant out;
    QString error;
    // The server was reached and answered with an error of its own. That text arrives bare,
    // without the heading that a failed call gets in the tests of ExecRemoteFunction, and the
    // output is an empty array instead of an empty variant.
    EXPECT_EQ(
        TFrmCliAncestro::ExecRemoteFunctionTS(*m_session, "NoExiste", rtl::Variant(), out, error),
        1);
    EXPECT_EQ(error, "Función remota desconocida: NoExiste");
    ASSERT_TRUE(out.isArray());
    EXPECT_EQ(out.arrayCount(), 0);
}

TEST_P(CliAncestroServerTest, ACallTheServerRefusesGivesStatusOneAndTheComposedText)
{
    SDCOMConnection connection; // connected, not logged in: the server refuses Generic
    connection.setComputerName(server().computerName());
    connection.setServerName(dcomProgramId);
    connection.setServerGuid(dcomClassId);
    rtl::Variant out;
    QString error;
    EXPECT_EQ(TFrmCliAncestro::ExecRemoteFunction(connection, "Eco", rtl::Variant::arrayOf({1}),
                                                  out, error),
              1);
    // The test never opens the connection, so the call itself must have done it. This sets the
    // refusal apart from the unreachable server, where the connection stays closed and the heading
    // is the same.
    EXPECT_TRUE(connection.connected()) << "connected on the way";
    const QString head = "Error al llamar la función remota 'Eco'\r\nError: ";
    EXPECT_TRUE(error.startsWith(head)) << error.toStdString();
    EXPECT_GT(error.size(), head.size()) << "the server's own message follows";
}

INSTANTIATE_TEST_SUITE_P(Engines, CliAncestroServerTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

TEST(FrmCliAncestro, LinkedLibrariesAreShownInTheirDialog)
{
    TFrmCliAncestro form;
    ui::MessageScript script;
    bool sawDialog = false;
    // Registered before the call, because the dialog is modal and the call returns only once it is
    // answered. The type is noted inside the answer, while the dialog is sure to exist.
    script.answerModal([&](QDialog &dialog) {
        sawDialog = qobject_cast<TDlgDependInfo *>(&dialog) != nullptr;
        return int(QDialog::Accepted);
    });
    form.MostrarLibreriasEnlazadas();
    EXPECT_TRUE(sawDialog);
    ASSERT_EQ(script.modals().size(), 1);
    EXPECT_EQ(script.modals().at(0).objectName, "DlgDependInfo");
}

TEST(ZListComponents, ItemByNameComparesTrimmedAndUpperCased)
{
    TZListComponents list;
    auto *empty = new QObject;
    list.Add(nullptr);
    // Would be the first match if its slot still counted. The QPointer follows the object after
    // the list has taken it, so the test can delete it behind the list's back.
    QPointer<QObject> freedElsewhere = new QObject;
    freedElsewhere->setObjectName("MENU1");
    list.Add(freedElsewhere);
    delete freedElsewhere.data();
    list.Add(empty);
    auto *menu = new QLabel;
    menu->setObjectName("Menu1 ");
    list.Add(menu);
    auto *second = new QLabel;
    second->setObjectName("MENU1");
    list.Add(second);

    // The search text and the stored "Menu1 " both become MENU1. The search passes over a null
    // slot, a freed one and an unnamed object before it meets this label.
    EXPECT_EQ(list.ItemByName(" menu1 "), menu) << "the first present item";
    EXPECT_EQ(list.ItemByName("menu2"), nullptr);
    // An empty name finds the object that has no name, not the null slot added before it.
    EXPECT_EQ(list.ItemByName(""), empty);
}

TEST(ZListComponents, ItemIsByNameAndByIndex)
{
    TZListComponents list;
    auto *label = new QLabel;
    label->setObjectName("LblTitulo");
    list.Add(label);
    list.Add(nullptr);
    struct Case {
        const QMetaObject &klass;
        bool expected;
    };
    const Case cases[] = {
        {QLabel::staticMetaObject, true},
        {QFrame::staticMetaObject, true}, // an ancestor
        {QObject::staticMetaObject, true},
        {QLineEdit::staticMetaObject, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(list.ItemIs("lbltitulo", c.klass), c.expected) << c.klass.className();
        EXPECT_EQ(list.ItemIs(0, c.klass), c.expected) << c.klass.className();
        EXPECT_FALSE(list.ItemIs("Otro", c.klass));
        // Index -1 lies below the list, 1 is the null slot and 2 is one past the end. Each must
        // give false and not reach for an object.
        for (int index : {-1, 1, 2})
            EXPECT_FALSE(list.ItemIs(index, c.klass)) << index;
    }
}

TEST(ZListComponents, DestructionFreesFromTheLastToTheFirst)
{
    // Declared outside the block because the lambdas still write to it while the list is being
    // destroyed.
    QStringList freed;
    QPointer<QObject> goneEarly;
    {
        TZListComponents list;
        for (const char *name : {"Uno", "Dos", "Tres", "Cuatro"}) {
            auto *item = new QObject;
            item->setObjectName(QString::fromLatin1(name));
            QObject::connect(item, &QObject::destroyed,
                             [&freed, name] { freed << QString::fromLatin1(name); });
            list.Add(item);
        }
        list.Add(nullptr);
        goneEarly = list.Items(1);
        delete goneEarly.data(); // freed by someone else: its slot reads as empty
        EXPECT_EQ(list.Items(1), nullptr);
        // Drops the "Dos" that the delete above has just recorded, so that only what the list's
        // own destructor frees is compared. A second "Dos" would mean a double release.
        freed.clear();
    }
    EXPECT_EQ(freed, QStringList({"Cuatro", "Tres", "Uno"}));
}

} // namespace

#include "CliAncestroTest.moc"
