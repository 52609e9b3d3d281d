/*
 * Stores messages as UTF-8 in chunks, with only the last chunk left uncompressed for appending. A
 * message is found through the first index of each chunk and the end offsets in m_ends, and a
 * compressed chunk is unpacked into a one-chunk cache.
 */
#include "ErrorList.h"

#include <algorithm>

namespace exportcli
{

namespace
{

// A chunk holds this much text, or one message longer than that.
constexpr qsizetype chunkBytes = qsizetype(256) << 10;

} // namespace

ErrorList::ErrorList(std::initializer_list<QString> messages)
{
    for (const QString &message : messages)
        append(message);
}

void ErrorList::append(QStringView message)
{
    const QByteArray utf8 = message.toUtf8();
    // A message that does not fit starts a new chunk, so none is split; one longer than chunkBytes
    // gets a chunk reserved at its own size.
    if (m_chunks.empty() || m_chunks.back().bytes.size() + utf8.size() > chunkBytes) {
        closeLastChunk();
        // size() is still the count before this message, which is its index.
        m_chunks.push_back({QByteArray(), size()});
        m_chunks.back().bytes.reserve(std::max(chunkBytes, utf8.size()));
    }
    QByteArray &chunk = m_chunks.back().bytes;
    chunk.append(utf8);
    m_ends.push_back(quint32(chunk.size()));
}

void ErrorList::closeLastChunk()
{
    if (m_chunks.empty())
        return;
    Chunk &last = m_chunks.back();
    last.bytes = qCompress(last.bytes, 1);
    last.bytes.squeeze();
    last.compressed = true;
}

const QByteArray &ErrorList::openChunk(size_t chunk) const
{
    const Chunk &stored = m_chunks.at(chunk);
    if (!stored.compressed)
        return stored.bytes;
    // A compressed chunk no longer changes, so the cached copy stays valid until another chunk
    // replaces it.
    if (m_openIndex != qsizetype(chunk)) {
        m_open = qUncompress(stored.bytes);
        m_openIndex = qsizetype(chunk);
    }
    return m_open;
}

QString ErrorList::at(qsizetype index) const
{
    // Finds the first chunk that starts after index; the one before it holds the message. With
    // chunks starting at 0, 3000 and 6500, index 3000 finds the third and steps back to the
    // second. The index must be below size().
    const auto after = std::upper_bound(m_chunks.cbegin(), m_chunks.cend(), index,
                                        [](qsizetype i, const Chunk &c) { return i < c.first; });
    const size_t chunk = size_t(after - m_chunks.cbegin()) - 1;
    const QByteArray &bytes = openChunk(chunk);
    // Offsets restart in each chunk, so its first message begins at 0 and not at the end of the
    // previous message.
    const qsizetype begin = index == m_chunks.at(chunk).first ? 0 : m_ends.at(size_t(index - 1));
    return QString::fromUtf8(bytes.constData() + begin, m_ends.at(size_t(index)) - begin);
}

QStringList ErrorList::toStringList() const
{
    QStringList messages;
    messages.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        messages.append(at(i));
    return messages;
}

qsizetype ErrorList::memoryUsage() const
{
    qsizetype bytes = qsizetype(m_ends.capacity() * sizeof(quint32)) + m_open.capacity();
    for (const Chunk &chunk : m_chunks)
        bytes += qsizetype(sizeof(Chunk)) + chunk.bytes.capacity();
    return bytes;
}

} // namespace exportcli
