// Person-like input for widget tests: a control a person could not reach
// refuses the action and takes no event; a reachable one takes clicks and
// keys. And a scripted modal dialog is on the screen, active, while its step
// runs.
#include "PersonInput.h"

#include "ui/MessageScript.h"
#include "ui/Modal.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace
{

// A window with one button, shown and active.
struct ButtonWindow {
    // Declared before button, whose initialiser needs its address. The window owns the button as
    // its child and deletes it.
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("Aceptar"), &window);
    int clicks = 0;

    ButtonWindow()
    {
        window.setObjectName(QStringLiteral("Ventana"));
        button->setObjectName(QStringLiteral("BtnAceptar"));
        button->setGeometry(10, 10, 100, 30);
        window.resize(300, 200);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // Comes last, so the window is already sized and the button placed when it appears.
        person::showActive(&window);
    }
};

TEST(PersonInput, AnEnabledVisibleButtonOfTheActiveWindowIsClicked)
{
    ButtonWindow w;
    EXPECT_TRUE(person::click(w.button));
    EXPECT_EQ(w.clicks, 1);
}

TEST(PersonInput, AButtonAPersonCannotReachIsRefusedAndNotClicked)
{
    struct Case {
        const char *name;
        // Makes the button of a fresh window unreachable in one particular way; reason is the text
        // the refusal must then contain.
        std::function<void(ButtonWindow &)> hide;
        const char *reason;
    };
    // The window that comes to the front over the first one.
    QWidget other;
    other.setObjectName(QStringLiteral("Otra"));
    other.resize(200, 100);
    const Case cases[] = {
        {"disabled", [](ButtonWindow &w) { w.button->setEnabled(false); }, "it is disabled"},
        {"disabled with its panel",
         [](ButtonWindow &w) {
             auto *panel = new QWidget(&w.window);
             panel->setGeometry(0, 0, 200, 100);
             w.button->setParent(panel);
             // Changing the parent hides a widget, so the button is shown again; otherwise the
             // refusal would be for not being visible. The button itself is never disabled here,
             // only its panel.
             w.button->show();
             panel->show();
             panel->setEnabled(false);
         },
         "it is disabled"},
        {"hidden", [](ButtonWindow &w) { w.button->hide(); }, "it is not visible"},
        {"of no size", [](ButtonWindow &w) { w.button->resize(0, 0); }, "it has no size"},
        {"covered",
         [](ButtonWindow &w) {
             // Created after the button and so stacked above it. Its 200 by 100 area from the
             // corner contains the whole button, which spans 10 to 110 across and 10 to 40 down.
             auto *cover = new QWidget(&w.window);
             cover->setObjectName(QStringLiteral("PnlEncima"));
             cover->setGeometry(0, 0, 200, 100);
             cover->show();
         },
         "it is covered by PnlEncima"},
        {"in an inactive window", [&other](ButtonWindow &) { person::showActive(&other); },
         "is not the window taking input (Otra)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ButtonWindow w;
        c.hide(w);
        // gtest's macro takes a statement without commas or captures of locals.
        static QPushButton *target;
        // A static is initialised only once, so the pointer is assigned anew for each case's
        // window.
        target = w.button;
        // The macro passes only if the statement reports exactly one non-fatal failure containing
        // the text. The click is repeated to check the control's name and the reason separately,
        // so one message must hold both.
        EXPECT_NONFATAL_FAILURE(person::click(target), "BtnAceptar");
        EXPECT_NONFATAL_FAILURE(person::click(target), c.reason);
        EXPECT_EQ(w.clicks, 0);
        // Takes the second window away again, so that it cannot be in front in a later case.
        other.hide();
    }
}

TEST(PersonInput, ABlockedWindowIsOutsideTheOpenModalDialog)
{
    ButtonWindow w;
    QDialog dialog(&w.window);
    dialog.setObjectName(QStringLiteral("Dialogo"));
    // Set before the dialog is shown, because a change of modality has no effect on a window that
    // is already visible.
    dialog.setWindowModality(Qt::ApplicationModal);
    person::showActive(&dialog);
    static QPushButton *target;
    target = w.button;
    // The refusal names the dialog that holds the input, not the blocked window.
    EXPECT_NONFATAL_FAILURE(person::click(target), "(Dialogo)");
    EXPECT_EQ(w.clicks, 0);
}

// A form with a line edit, a combo box and a grid.
struct Form {
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    QComboBox *combo = new QComboBox(&window);
    // The cells start without items, so item() returns null for a cell until something is entered
    // in it.
    QTableWidget *grid = new QTableWidget(3, 2, &window);

    Form()
    {
        edit->setObjectName(QStringLiteral("EdtTexto"));
        combo->setObjectName(QStringLiteral("CmbOpcion"));
        // The first item added to an empty combo box becomes the current one, so it starts at
        // "Uno".
        combo->addItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
        grid->setObjectName(QStringLiteral("Grilla"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(combo);
        layout->addWidget(grid);
        window.resize(400, 300);
        person::showActive(&window);
    }
};

TEST(PersonInput, TextGoesInByKeysAfterAClickOnTheEdit)
{
    Form f;
    EXPECT_TRUE(person::type(f.edit, QStringLiteral("Año 2026/01")));
    EXPECT_EQ(f.edit->text(), QStringLiteral("Año 2026/01"));
    // Replaces what is there; merely typing would have added to it and left "Año 2026/01otro".
    EXPECT_TRUE(person::retype(f.edit, QStringLiteral("otro")));
    EXPECT_EQ(f.edit->text(), QStringLiteral("otro"));

    f.edit->setReadOnly(true);
    f.edit->setEnabled(false);
    static QLineEdit *target;
    target = f.edit;
    // The refused typing must leave the earlier text as it was, which the next check confirms.
    EXPECT_NONFATAL_FAILURE(person::type(target, QStringLiteral("x")), "EdtTexto");
    EXPECT_EQ(f.edit->text(), QStringLiteral("otro"));
}

TEST(PersonInput, KeysReachAComboByTabAndACellByAClick)
{
    Form f;
    // Gives Tab a known starting point. The default Tab order follows creation, so the combo box
    // comes right after the edit.
    ASSERT_TRUE(person::click(f.edit));
    ASSERT_TRUE(person::tabTo(f.combo));
    // One step down from "Uno" selects "Dos" without opening the list.
    EXPECT_TRUE(person::press(f.combo, Qt::Key_Down));
    EXPECT_EQ(f.combo->currentText(), QStringLiteral("Dos"));

    ASSERT_TRUE(person::clickCell(f.grid, 1, 1));
    // Only the first key goes to the grid itself; it opens an editor in the current cell, and the
    // rest of the digits have to land in that editor.
    EXPECT_TRUE(person::typeHere(f.grid, QStringLiteral("510506")));
    // The editor the first key opened keeps the text once the focus leaves it.
    ASSERT_TRUE(person::click(f.edit));
    // Fatal on purpose, since the next line uses the item; it exists only if the editor's text was
    // stored in the cell.
    ASSERT_NE(f.grid->item(1, 1), nullptr);
    EXPECT_EQ(f.grid->item(1, 1)->text(), QStringLiteral("510506"));
}

TEST(MessageScript, AScriptedDialogIsModalShownAndActiveWhileItsStepRuns)
{
    ButtonWindow w;
    QDialog dialog(&w.window);
    auto *ok = new QPushButton(QStringLiteral("Aceptar"), &dialog);
    ok->setObjectName(QStringLiteral("BtnDialogo"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    bool shownModalAndActive = false;
    ui::MessageScript script;
    // The step runs in place of a person while execModal has the dialog open. What it returns
    // becomes the result of execModal.
    script.answerModal([&](QDialog &shown) {
        shownModalAndActive = shown.isVisible() && shown.isModal() &&
                              QApplication::activeWindow() == &shown &&
                              QApplication::activeModalWidget() == &shown;
        // The click runs accept(), which sets the result to Accepted before it is read on the next
        // line.
        person::click(ok);
        return shown.result();
    });

    EXPECT_EQ(ui::execModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(shownModalAndActive);
    EXPECT_FALSE(dialog.isVisible());
    // The dialog was not modal before the call, and it must not stay so after it.
    EXPECT_FALSE(dialog.isModal());
    // The window below takes the person's input again.
    EXPECT_EQ(QApplication::activeWindow(), &w.window);
    // Proves that the block is really lifted: this same click would be refused while the dialog
    // was open.
    EXPECT_TRUE(person::click(w.button));
}

} // namespace
