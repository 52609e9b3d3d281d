// Qt's own dialogs and menus speak Spanish once the application object
// exists, on a machine whose language is English: the file dialogs, the
// standard buttons of a message box and the edit menu of a text box.
#include "../module/DialogScreenshot.h"

#include "ui/Application.h"
#include "ui/FileDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// The Spanish texts can only come from the application object, as the fixture makes American
// English the default locale before a test body starts. Each test builds its ui::Application as a
// local, so it is gone again before the fixture restores the locale.
class QtTranslations : public ::testing::Test
{
protected:
    QtTranslations() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~QtTranslations() override { QLocale::setDefault(m_system); }

    // Runs pLook on the file dialog once it is on the screen, then closes it
    // with Escape as the user would.
    static void whenShown(const std::function<void(QFileDialog &)> &pLook)
    {
        // The zero timer fires only once an event loop runs, which here is the modal loop of the
        // dialog the caller opens next, so this must be called before the blocking call. pLook is
        // copied into the timer because whenShown has returned by then.
        QTimer::singleShot(0, [pLook] {
            // The cast gives null when there is no modal widget or when it is of another class.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            pLook(*dialog);
            // Escape rejects the dialog, which ends its modal loop and lets the blocked call in
            // the test return an empty path.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    }

    static QStringList buttonTexts(const QFileDialog &pDialog)
    {
        QStringList texts;
        // The box is found by the object name Qt gives it in its own widget dialog. The callers
        // compare the whole list, so the order counts too: accepting button first, then cancel.
        for (const QAbstractButton *button :
             pDialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->buttons())
            texts << button->text();
        return texts;
    }

    static QString labelText(const QFileDialog &pDialog, const char *pName)
    {
        const auto *label = pDialog.findChild<QLabel *>(QString::fromLatin1(pName));
        // A label that is not found gives an empty text, so the comparison fails with a readable
        // difference instead of a null access.
        return label != nullptr ? label->text() : QString();
    }

    // Members are built before the constructor body runs, so this copy holds the default locale as
    // it was before English was set.
    const QLocale m_system;
    QTemporaryDir m_folder;
};

TEST_F(QtTranslations, FileDialogsAreSpanish)
{
    ui::Application app;
    ASSERT_TRUE(m_folder.isValid());
    const ui::FileDialogOptions options{QStringLiteral("Archivo de exportación"),
                                        m_folder.filePath(QStringLiteral("movimiento.txt")),
                                        QString(),
                                        QStringLiteral("txt"),
                                        QStringLiteral("Texto|*.txt|Todos los Archivos|*.*"),
                                        1};
    // The checks in the lambda run only if the dialog appears; without this flag a dialog that
    // never opened would pass unseen.
    bool opened = false;
    whenShown([&](QFileDialog &dialog) {
        opened = true;
        EXPECT_EQ(labelText(dialog, "lookInLabel"), "Ver en:");
        EXPECT_EQ(labelText(dialog, "fileNameLabel"), "&Nombre de fichero:");
        EXPECT_EQ(labelText(dialog, "fileTypeLabel"), "Ficheros de tipo:");
        EXPECT_EQ(buttonTexts(dialog), QStringList({"&Abrir", "Cancelar"}));
        EXPECT_TRUE(SaveDialogScreenshot(dialog, QStringLiteral("QFileDialogAbrir.png")));
    });
    EXPECT_EQ(ui::openFileDialog(options), QString());
    EXPECT_TRUE(opened);

    // Cleared again, or the first dialog's true would stand in for the second.
    opened = false;
    whenShown([&](QFileDialog &dialog) {
        opened = true;
        EXPECT_EQ(buttonTexts(dialog), QStringList({"&Guardar", "Cancelar"}));
        EXPECT_TRUE(SaveDialogScreenshot(dialog, QStringLiteral("QFileDialogGuardar.png")));
    });
    EXPECT_EQ(ui::saveFileDialog(options), QString());
    EXPECT_TRUE(opened);
}

TEST_F(QtTranslations, StandardButtonsAndTheEditMenuAreSpanish)
{
    ui::Application app;
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes |
                           QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "Aceptar");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Sí");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "&No");

    QLineEdit edit;
    // The caller owns the menu. Declared after edit, it is destroyed before it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    // Separators have no text to compare. Qt puts the shortcut after a tab in the action text, so
    // the section keeps what is before it: "&Copiar\tCtrl+C" gives "&Copiar".
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            entries << action->text().section(u'\t', 0, 0);
    EXPECT_EQ(entries, QStringList({"&Deshacer", "&Rehacer", "Cor&tar", "&Copiar", "&Pegar",
                                    "Borrar", "Seleccionar todo"}));
}

} // namespace
