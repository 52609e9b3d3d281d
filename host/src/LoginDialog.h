#pragma once
// The login of the menu: user and password, checked by the application
// server's host login. A refusal is shown and the dialog stays open.

#include "wire/RemoteHostLogin.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;

namespace host
{

class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    // Checks a user's password; rtl::Exception with the reason on refusal.
    using Login = std::function<wire::HostSession(const QString &user, const QString &password)>;

    LoginDialog(Login login, const QString &user, QWidget *parent = nullptr);

    // The session of the accepted login.
    const wire::HostSession &session() const { return m_session; }

    void accept() override;

private:
    Login m_login;
    QLineEdit *m_user;
    QLineEdit *m_password;
    wire::HostSession m_session;
};

} // namespace host
