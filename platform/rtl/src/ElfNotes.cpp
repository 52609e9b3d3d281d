/*
 * Finds an ELF note by owner and type and returns a copy of its descriptor. Both entry points walk
 * the program headers, of a loaded object or of a file, and pass the PT_NOTE segments to one
 * shared parser. The file route first checks the identification bytes, then picks the 32-bit or
 * 64-bit header layout.
 */
#include "ElfNotes.h"

#include <elf.h>

#include <cstring>

namespace rtl::detail
{

namespace
{

// Notes larger than this are not ours; it also bounds what a damaged file
// can make us read.
constexpr quint64 kMaxNoteSegment = 1 << 20;

// With alignment 4, 5 gives 8 and 8 stays 8.
quint64 alignedUp(quint64 value, quint64 alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

std::optional<QByteArray> findNote(const char *data, quint64 size, quint64 alignment,
                                   const char *owner, quint32 type)
{
    // Segments may state an alignment of 0 or 1; these count as 4, which also keeps alignedUp from
    // dividing by zero.
    alignment = alignment == 8 ? 8 : 4;
    // The name size in a note counts the terminating null, so "GNU" is 4.
    const quint64 ownerSize = std::strlen(owner) + 1;
    quint64 offset = 0;
    while (offset + sizeof(Elf32_Nhdr) <= size) {
        Elf32_Nhdr header;
        // Copied out, since data + offset need not be aligned for the struct. The 32-bit note
        // header serves both classes, as its fields are the same.
        std::memcpy(&header, data + offset, sizeof header);
        const quint64 nameOffset = offset + sizeof header;
        const quint64 descOffset = nameOffset + alignedUp(header.n_namesz, alignment);
        const quint64 next = descOffset + alignedUp(header.n_descsz, alignment);
        // The name lies before the descriptor, so this covers both. The padding is left out
        // because the last note may lack it.
        if (descOffset + header.n_descsz > size)
            break;
        if (header.n_type == type && header.n_namesz == ownerSize &&
            std::memcmp(data + nameOffset, owner, ownerSize) == 0)
            return QByteArray(data + descOffset, qsizetype(header.n_descsz));
        offset = next;
    }
    return std::nullopt;
}

template <typename Ehdr, typename Phdr>
std::optional<QByteArray> findNoteInFileOf(QIODevice &file, const char *owner, quint32 type)
{
    Ehdr elf;
    if (!file.seek(0) || file.read(reinterpret_cast<char *>(&elf), sizeof elf) != sizeof elf ||
        elf.e_phentsize != sizeof(Phdr))
        return std::nullopt;
    for (int i = 0; i < elf.e_phnum; ++i) {
        Phdr segment;
        if (!file.seek(qint64(elf.e_phoff + quint64(i) * sizeof segment)) ||
            file.read(reinterpret_cast<char *>(&segment), sizeof segment) != sizeof segment)
            return std::nullopt;
        if (segment.p_type != PT_NOTE || segment.p_filesz > kMaxNoteSegment ||
            !file.seek(qint64(segment.p_offset)))
            continue;
        // A short read is harmless to the parser, which gets the size actually read.
        const QByteArray notes = file.read(qint64(segment.p_filesz));
        if (auto note =
                findNote(notes.constData(), quint64(notes.size()), segment.p_align, owner, type))
            return note;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> findNoteInMemory(const LoadedObject &object, const char *owner,
                                           quint32 type)
{
    for (int i = 0; i < object.programHeaderCount; ++i) {
        const ElfW(Phdr) &segment = object.programHeaders[i];
        if (segment.p_type != PT_NOTE)
            continue;
        // p_vaddr is relative to the load bias, not an address in itself.
        const auto *data = reinterpret_cast<const char *>(object.loadBias + segment.p_vaddr);
        if (auto note = findNote(data, segment.p_memsz, segment.p_align, owner, type))
            return note;
    }
    return std::nullopt;
}

std::optional<QByteArray> findNoteInFile(QIODevice &file, const char *owner, quint32 type)
{
    unsigned char ident[EI_NIDENT];
    if (!file.seek(0) || file.read(reinterpret_cast<char *>(ident), EI_NIDENT) != EI_NIDENT ||
        std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB))
        return std::nullopt;
    if (ident[EI_CLASS] == ELFCLASS64)
        return findNoteInFileOf<Elf64_Ehdr, Elf64_Phdr>(file, owner, type);
    if (ident[EI_CLASS] == ELFCLASS32)
        return findNoteInFileOf<Elf32_Ehdr, Elf32_Phdr>(file, owner, type);
    return std::nullopt;
}

} // namespace rtl::detail
