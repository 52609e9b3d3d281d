#pragma once
// A program library of the suite loaded by its suite name ("ZOrvalt.dll"),
// with the functions a host calls: the entry with its nine texts, the resize
// and the unload. Loading fails when any of them is missing.

#include "rtl/DynLib.h"

#include <QString>
#include <QWidget>

#include <array>

namespace host
{

// The nine texts of the entry call, in order: (unused), connection mode, host
// session string, server, user, user-session string, company and user-type
// letter, parameter text, "version;date".
using EntryArguments = std::array<QString, 9>;

class ModuleLibrary
{
public:
    // rtl::OSError when the library cannot be loaded or lacks an entry point.
    explicit ModuleLibrary(const QString &suiteName);
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    QString fileName() const { return m_library.fileName(); }

    // The module's errors (rtl::Exception) leave these calls.
    WId load(const EntryArguments &arguments);
    void resize(int height, int width);
    void unload();

    // Releases the library; the functions must not be called afterwards.
    void release() { m_library.release(); }

private:
    using LoadDllW = WId (*)(const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                             const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                             const char16_t *);
    using CambiarTamano = void (*)(int, int);
    using UnLoadDll = void (*)();

    template <typename Fn> Fn entryPoint(const char *name) const;

    rtl::DynLib m_library;
    LoadDllW m_load = nullptr;
    CambiarTamano m_resize = nullptr;
    UnLoadDll m_unload = nullptr;
};

} // namespace host
