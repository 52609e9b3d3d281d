#pragma once
// The nine texts the menu hands a program's entry for a logged-in session.

#include "MenuOptions.h"
#include "ModuleLibrary.h"

#include "wire/RemoteHostLogin.h"

namespace host
{

// (unused), connection mode, host session string, server, user,
// user-session string (this workstation and its login), company and user
// type, parameter text, and the menu's "version;date".
EntryArguments entryArgumentsFor(const MenuOptions &options, const wire::HostSession &session);

} // namespace host
