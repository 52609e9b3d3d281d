/*
 * Resolves the three entry points while constructing, so an existing object can always make its
 * calls until release().
 */
#include "ModuleLibrary.h"

#include "rtl/Exception.h"

namespace host
{

// m_library is declared first in the class and is therefore loaded before entryPoint() uses it.
ModuleLibrary::ModuleLibrary(const QString &suiteName)
    : m_library(rtl::DynLib::load(suiteName)), m_load(entryPoint<LoadDllW>("ZOpLoadDllW")),
      m_resize(entryPoint<CambiarTamano>("CambiarTamano")),
      m_unload(entryPoint<UnLoadDll>("ZOpUnLoadDll"))
{
}

template <typename Fn> Fn ModuleLibrary::entryPoint(const char *name) const
{
    Fn function = m_library.resolveAs<Fn>(name);
    if (!function)
        throw rtl::OSError(
            QStringLiteral("%1 no exporta %2").arg(m_library.fileName(), QString::fromLatin1(name)),
            0);
    return function;
}

WId ModuleLibrary::load(const EntryArguments &arguments)
{
    // The pointers refer to the strings in `arguments` and hold only while those stay alive and
    // unchanged.
    const auto text = [&arguments](int index) {
        return reinterpret_cast<const char16_t *>(arguments[index].utf16());
    };
    return m_load(text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8));
}

void ModuleLibrary::resize(int height, int width)
{
    m_resize(height, width);
}

void ModuleLibrary::unload()
{
    m_unload();
}

} // namespace host
