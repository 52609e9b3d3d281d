#pragma once
// The messages of a run's errors, in their order, kept compact: a run with a
// few hundred thousand failed rows holds their texts as UTF-8 one after
// another in chunks of a fixed size, each chunk compressed once it is full
// (the messages of failed rows differ in a few characters and shrink about
// tenfold), and four bytes of bookkeeping per message. Reading a message
// opens its chunk; reading them in order opens each chunk once.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <vector>

namespace exportcli
{

class ErrorList
{
public:
    ErrorList() = default;
    ErrorList(std::initializer_list<QString> messages);

    void append(QStringView message);

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    // Not for several threads at once: it keeps the chunk it opened last.
    QString at(qsizetype index) const;
    QStringList toStringList() const;
    // The bytes it holds, for the benchmarks and tests of its size.
    qsizetype memoryUsage() const;

private:
    struct Chunk {
        QByteArray bytes; // compressed once the next chunk is started
        qsizetype first;  // index of its first message
        bool compressed = false;
    };
    void closeLastChunk();
    const QByteArray &openChunk(size_t chunk) const;

    std::vector<Chunk> m_chunks;
    std::vector<quint32> m_ends; // where each message ends in its chunk
    mutable qsizetype m_openIndex = -1;
    mutable QByteArray m_open; // the compressed chunk read last, as it was
};

} // namespace exportcli
