#pragma once
// Libraries loaded by name at run time. A suite name "ZOpParams.dll" maps to
// "libZOpParams.so". As on the original platform, a library of that name that
// the process has already loaded is the one used; otherwise it is looked for
// in the folder of the library that asks (names matched without regard to
// case), then in the program's folder and its ../lib, then along the
// loader's path.

#include "rtl/RtlExport.h"

#include <QString>

namespace rtl
{

class LURIEN_RTL_EXPORT DynLib
{
public:
    DynLib() = default;
    DynLib(DynLib &&other) noexcept;
    DynLib &operator=(DynLib &&other) noexcept;
    DynLib(const DynLib &) = delete;
    DynLib &operator=(const DynLib &) = delete;
    // Releases the library when still loaded.
    ~DynLib();

    // Loads a library by its suite name; callerAddress is any address inside
    // the asking library (a function of it), whose folder is searched first;
    // without one, the folder of the run-time library itself. A name ending
    // in ".so" or holding ".so." is searched as given; a name holding a "/" is
    // a path and is loaded from there only. OSError with the loader's text
    // when it cannot be loaded (from the first file found, when one was).
    static DynLib load(const QString &suiteName, const void *callerAddress = nullptr);
    // The file name a suite name maps to: "X.dll", "X.bpl" or "X" -> "libX.so".
    static QString fileNameFor(const QString &suiteName);
    // The full path of the loaded file that holds address; "" when none.
    static QString fileOfAddress(const void *address);
    // The loader's text of the last failure of this thread.
    static QString lastError();

    bool isLoaded() const { return m_handle != nullptr; }
    // The export's address, or nullptr when the library has no such export.
    void *resolve(const char *symbol) const;
    template <typename Fn> Fn resolveAs(const char *symbol) const
    {
        return reinterpret_cast<Fn>(resolve(symbol));
    }
    void release();
    // The full path of the loaded file; "" when not loaded.
    QString fileName() const { return m_fileName; }

private:
    void *m_handle = nullptr;
    QString m_fileName;
};

} // namespace rtl
