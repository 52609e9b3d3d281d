/*
 * Makes up accounting movement rows for the benchmarks and packs them into a data packet. Each row
 * is cut from a single 64-bit number that random() derives from m_state, so the seed and the count
 * of earlier calls decide its content. movementPacket() draws rows in a loop, adds up their text
 * sizes and writes the values by column number, which ties it to the order of movementFieldDefs().
 */
#include "MovementRows.h"

namespace bench
{

namespace
{

db::FieldDef fixedText(const char *name, int size, bool required)
{
    db::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = db::FieldType::String;
    def.size = size;
    def.fixed = true;
    def.required = required;
    return def;
}

// The closing space keeps the last word apart from the first when next() wraps round the text.
const char16_t remarkWords[] = u"pago nómina quincena ajuste provisión cesantías prima vacaciones "
                               u"aporte salud pensión riesgos caja compensación embargo libranza ";

} // namespace

db::FieldDefs movementFieldDefs()
{
    db::FieldDef amount;
    amount.name = QStringLiteral("VAL_TRAN");
    amount.type = db::FieldType::Float;
    amount.required = true;
    // A definition's position is the column number used by movementPacket() and by the benchmarks,
    // with the amount at 3, so reordering here means renumbering there.
    return {fixedText("COD_UNEG", 4, true),  fixedText("COD_CCOS", 16, false),
            fixedText("COD_CUEN", 16, true), amount,
            fixedText("NAT_TRAN", 1, true),  fixedText("OBS_ERVA", 255, true),
            fixedText("NIT_TERC", 17, false)};
}

// A state of 0 would stay 0 for good, so the seed must not be zero. The multiplication shapes only
// the result and is not fed back into m_state.
std::uint64_t MovementRows::random()
{
    // xorshift64*: fast and the same on every machine
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 2685821657736338717ull;
}

void MovementRows::next(MovementRow &row)
{
    ++m_number;
    const std::uint64_t r = random();
    // For r = 1234567, r % 40 + 1 is 8, giving "0008", and r % 900 + 100 is 767, giving "CC000767"
    // below.
    row.businessUnit = QStringLiteral("%1").arg(r % 40 + 1, 4, 10, QLatin1Char('0'));
    row.costCentre = QStringLiteral("CC%1").arg(r % 900 + 100, 6, 10, QLatin1Char('0'));
    row.account = QStringLiteral("51%1").arg((r >> 10) % 100000000, 8, 10, QLatin1Char('0'));
    row.amount = double((r >> 20) % 100000000) / 100.0;
    row.nature = (r >> 8) & 1 ? QStringLiteral("D") : QStringLiteral("C");
    // From 40 to 255 characters, the upper end being the declared size of OBS_ERVA.
    const int length = 40 + int((r >> 30) % 216);
    // The subtraction leaves out the literal's terminating null.
    const QStringView words(remarkWords, std::size(remarkWords) - 1);
    row.remark.resize(length);
    const qsizetype start = qsizetype((r >> 40) % std::uint64_t(words.size()));
    for (int i = 0; i < length; ++i)
        row.remark[i] = words[(start + i) % words.size()];
    // About one row in ten gets no tax id; the others get nine digits, from 800000000 to
    // 899999998.
    row.taxId = (r >> 50) % 10 == 0 ? QString() : QString::number(800000000 + (r >> 16) % 99999999);
}

qint64 MovementRows::rawTextSize(const MovementRow &row)
{
    return row.businessUnit.toUtf8().size() + row.costCentre.toUtf8().size() +
           row.account.toUtf8().size() + QString::number(row.amount, 'f', 2).size() +
           row.nature.toUtf8().size() + row.remark.toUtf8().size() + row.taxId.toUtf8().size();
}

db::DataPacket movementPacket(int count, qint64 &rawBytes)
{
    db::DataPacket packet(movementFieldDefs());
    db::RecordStore &store = packet.store();
    store.reserve(count);
    MovementRows rows;
    MovementRow row;
    rawBytes = 0;
    for (int i = 0; i < count; ++i) {
        rows.next(row);
        rawBytes += MovementRows::rawTextSize(row);
        const db::RecordId record = packet.recordOf(packet.appendRow());
        store.setText(record, 0, row.businessUnit);
        store.setText(record, 1, row.costCentre);
        store.setText(record, 2, row.account);
        store.setReal(record, 3, row.amount);
        store.setText(record, 4, row.nature);
        store.setText(record, 5, row.remark);
        // Column 6 is left unset for an empty tax id, so that it reads as null and not as empty
        // text.
        if (!row.taxId.isEmpty())
            store.setText(record, 6, row.taxId);
    }
    return packet;
}

} // namespace bench
