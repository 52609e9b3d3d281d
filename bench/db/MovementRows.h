#pragma once
// Rows of the accounting movement layout (business unit, cost centre,
// account, amount, nature, remark of 40 to 255 characters, tax id), made up
// the same way on every run.

#include "db/DataPacket.h"
#include "db/FieldDef.h"

#include <QString>

#include <cstdint>

namespace bench
{

db::FieldDefs movementFieldDefs();

struct MovementRow {
    QString businessUnit;
    QString costCentre;
    QString account;
    double amount = 0;
    QString nature;
    QString remark;
    QString taxId; // empty: null
};

class MovementRows
{
public:
    explicit MovementRows(std::uint64_t seed = 20240131) : m_state(seed) {}
    // The next row (reuses the texts' buffers of `row`).
    void next(MovementRow &row);
    // Bytes of the row's values written as text (UTF-8, the amount with two decimals).
    static qint64 rawTextSize(const MovementRow &row);

private:
    std::uint64_t random();

    std::uint64_t m_state;
    qint64 m_number = 0;
};

// A provider's packet of `count` made-up rows, filled column by column;
// rawBytes gets their raw text size.
db::DataPacket movementPacket(int count, qint64 &rawBytes);

} // namespace bench
