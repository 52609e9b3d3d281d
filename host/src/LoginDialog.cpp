/*
 * Asks for user and password and passes them to the login callback received at construction. The
 * dialog closes as accepted only after that callback has returned a session, so session() is
 * meaningful once exec() reports Accepted.
 */
#include "LoginDialog.h"

#include "rtl/Exception.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace host
{

// The focus starts on the first thing still to be typed: the user when none was given, otherwise
// the password.
LoginDialog::LoginDialog(Login login, const QString &user, QWidget *parent)
    : QDialog(parent), m_login(std::move(login)), m_user(new QLineEdit(user, this)),
      m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("DlgIngreso"));
    setWindowTitle(QStringLiteral("Lurien - Ingreso"));
    m_user->setObjectName(QStringLiteral("EdtUsuario"));
    m_password->setObjectName(QStringLiteral("EdtClave"));
    m_password->setEchoMode(QLineEdit::Password);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Ingresar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LoginDialog::reject);

    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("&Usuario:"), m_user);
    layout->addRow(QStringLiteral("&Contraseña:"), m_password);
    layout->addRow(buttons);
    (user.isEmpty() ? m_user : m_password)->setFocus();
}

// Replaces the closing behaviour of QDialog: both early returns leave the dialog open for another
// try.
void LoginDialog::accept()
{
    const QString user = m_user->text().trimmed();
    if (user.isEmpty()) {
        ui::messageBox(QStringLiteral("Escriba el usuario"), ui::MessageKind::Warning,
                       ui::MessageButton::Ok, windowTitle());
        return;
    }
    try {
        m_session = m_login(user, m_password->text());
    } catch (const std::exception &error) {
        // Only the password is emptied; the user name stays for the retry.
        m_password->clear();
        ui::messageBox(ui::exceptionMessage(error), ui::MessageKind::Error, ui::MessageButton::Ok,
                       windowTitle());
        return;
    }
    // The base call is what ends exec(), so m_session must be filled before it.
    QDialog::accept();
}

} // namespace host
