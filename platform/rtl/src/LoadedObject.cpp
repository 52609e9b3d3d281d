/*
 * Finds which loaded program or library contains an address. loadedObjectOf() passes a Search
 * through dl_iterate_phdr(), which calls visit() per object until one returns 1. No match leaves
 * the result empty.
 */
#include "LoadedObject.h"

#include <QFile>
#include <QFileInfo>

namespace rtl::detail
{

namespace
{

struct Search {
    ElfW(Addr) address;
    std::optional<LoadedObject> found;
};

bool holds(const dl_phdr_info &object, ElfW(Addr) address)
{
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = object.dlpi_phdr[i];
        const ElfW(Addr) start = object.dlpi_addr + header.p_vaddr;
        // The memory size also covers zero-filled data that takes no space in the file.
        if (header.p_type == PT_LOAD && address >= start && address < start + header.p_memsz)
            return true;
    }
    return false;
}

int visit(dl_phdr_info *object, size_t, void *data)
{
    auto *search = static_cast<Search *>(data);
    if (!holds(*object, search->address))
        return 0;
    const QString name = QFile::decodeName(object->dlpi_name ? object->dlpi_name : "");
    // The main program is reported with an empty name, so its path comes from /proc/self/exe.
    search->found =
        LoadedObject{name.isEmpty() ? programFileName() : QFileInfo(name).absoluteFilePath(),
                     object->dlpi_addr, object->dlpi_phdr, object->dlpi_phnum};
    return 1;
}

} // namespace

std::optional<LoadedObject> loadedObjectOf(const void *address)
{
    Search search{reinterpret_cast<ElfW(Addr)>(address), std::nullopt};
    dl_iterate_phdr(visit, &search);
    return search.found;
}

QString programFileName()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace rtl::detail
