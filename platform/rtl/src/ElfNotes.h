#pragma once
// ELF notes: finding a note by owner and type in the note segments of a
// loaded object or of a file.

#include "LoadedObject.h"

#include <QByteArray>
#include <QIODevice>

#include <optional>

namespace rtl::detail
{

// The contents (descriptor) of the first note of owner and type in the note
// segments of an object loaded in memory.
std::optional<QByteArray> findNoteInMemory(const LoadedObject &object, const char *owner,
                                           quint32 type);
// The same for an ELF file; no value for a file that is not ELF or lacks the note.
std::optional<QByteArray> findNoteInFile(QIODevice &file, const char *owner, quint32 type);

} // namespace rtl::detail
