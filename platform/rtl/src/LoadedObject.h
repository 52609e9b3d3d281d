#pragma once
// The loaded program or library that holds an address: its file and where
// its program headers are in memory.

#include <QString>

#include <link.h>
#include <optional>

namespace rtl::detail
{

struct LoadedObject {
    QString fileName;        // absolute path of the file
    ElfW(Addr) loadBias = 0; // added to the headers' virtual addresses
    const ElfW(Phdr) *programHeaders = nullptr;
    int programHeaderCount = 0;
};

std::optional<LoadedObject> loadedObjectOf(const void *address);
// The absolute path of the running program.
QString programFileName();

} // namespace rtl::detail
