#pragma once
// The movement statement cut into packets, so that each packet is one
// read-only statement of its own and the packets, taken in order, give the
// rows in the order the whole statement reads them. On PostgreSQL a packet is
// a range of places in the table (ctid); on SQLite, whose reads go through
// company views that have no rowid, it is a range of positions in the
// statement's own order (LIMIT and OFFSET).

#include "db/Params.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace exportcli
{

enum class Engine { Sqlite, Postgres, Other };

// The engine of the login reply's identifier ("SQLITE", "PG").
Engine engineOf(const QString &identifier);

struct PagedStatement {
    Engine engine = Engine::Other;
    QString select;    // "SELECT <columns>"
    QString from;      // "FROM <table>"
    QString condition; // what follows WHERE

    // The first and last place (as DESDE, HASTA) and COUNT(*) (as FILAS):
    // MIN and MAX of the ctid, or 0 and the count less one.
    QString boundsStatement() const;
    // The statement of one packet: the rows whose place is in
    // [:PDESDE_PAQU, :PHASTA_PAQU), in the order of their place.
    QString packetStatement() const;
};

// The statement cut up, or nothing when it cannot be: another engine, no
// WHERE, or a condition that orders, groups or limits the rows (packets
// would change what it gives).
std::optional<PagedStatement> pagedStatement(Engine engine, const QString &statement);

// One packet's range of row places, as the packet statement binds them.
struct PacketRange {
    QVariant from;
    QVariant to; // excluded
};

// The ranges that split the places first..last (texts as the bounds
// statement gives them) into packets of about `packetRows` of the `rows`
// rows. Empty when the bounds cannot be read.
QList<PacketRange> packetRanges(Engine engine, const QString &first, const QString &last,
                                qint64 rows, int packetRows);

// The packet's own parameters added to the statement's.
db::Params packetParams(Engine engine, const db::Params &statementParams, const PacketRange &range);

} // namespace exportcli
