#pragma once
// The host login of the application server: the menu host and the batch
// runner check a user's password and receive the host session string that
// the module later sends with its ProgramLogin.

#include "wire/WireExport.h"
#include "wire/WireMessages.h"

#include <QString>

namespace wire
{

// rtl::DatabaseError with the server's message when the password is refused
// or the server cannot be reached. The computer name as RemoteConnection's.
LURIEN_WIRE_EXPORT HostSession remoteHostLogin(const QString &computerName, const QString &user,
                                               const QString &password);

} // namespace wire
