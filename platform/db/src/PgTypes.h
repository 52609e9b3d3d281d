#pragma once
// PostgreSQL's type numbers (pg_type.oid) of the column types the data layer
// tells apart; they are fixed in every server version.

namespace db::detail
{

enum PgType {
    PgBool = 16,
    PgBytea = 17,
    PgChar = 18,
    PgInt8 = 20,
    PgInt2 = 21,
    PgInt4 = 23,
    PgText = 25,
    PgFloat4 = 700,
    PgFloat8 = 701,
    PgBpchar = 1042,
    PgVarchar = 1043,
    PgDate = 1082,
    PgTime = 1083,
    PgTimestamp = 1114,
    PgTimestampTz = 1184,
    PgNumeric = 1700,
};

} // namespace db::detail
