// What a client statement may be: exactly one statement of the allowed kind
// that names none of the server's tables, as each engine reads the text.
#include "StatementGuard.h"
#include "ServerErrors.h"

#include <gtest/gtest.h>

using appserver::StatementUse;
using suitedb::Dialect;

namespace
{

struct StatementCase {
    const char *sql;
    StatementUse use;
    Dialect dialect;
    bool allowed;
};

class StatementGuardTest : public ::testing::TestWithParam<StatementCase>
{
};

TEST_P(StatementGuardTest, AllowsOnlyOneStatementOfTheRightKind)
{
    const StatementCase &c = GetParam();
    if (c.allowed)
        EXPECT_NO_THROW(appserver::checkClientStatement(c.sql, c.use, c.dialect)) << c.sql;
    else
        EXPECT_THROW(appserver::checkClientStatement(c.sql, c.use, c.dialect), appserver::Refused)
            << c.sql;
}

constexpr auto R = StatementUse::Read;
constexpr auto W = StatementUse::Write;
constexpr auto L = Dialect::Sqlite;
constexpr auto P = Dialect::Postgres;

INSTANTIATE_TEST_SUITE_P(
    Cases, StatementGuardTest,
    ::testing::Values(
        // the module's own statements
        StatementCase{"SELECT COD_UNEG,COD_CCOS,COD_CUEN,\nVAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC \n"
                      "FROM NM_SAPMC\nWHERE FEC_PROC = :PDTFEC_PROC",
                      R, L, true},
        StatementCase{" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)", W, P, true},
        StatementCase{"select * from gn_uempr where cod_usua  = :P_COD_USUA;", R, P, true},
        StatementCase{"(SELECT 1) UNION (SELECT 2)", R, L, true},
        StatementCase{"WITH x AS (SELECT 1 AS a) SELECT a FROM x", R, P, true},
        // a semicolon or a server table name inside a literal or a comment
        StatementCase{"SELECT ';DELETE FROM GN_EMPRE' FROM GN_EMPRE", R, L, true},
        StatementCase{"SELECT 1 -- ; DROP TABLE GN_EMPRE\n", R, P, true},
        StatementCase{"SELECT 'SV_CREDE', $$;$$ FROM GN_EMPRE", R, P, true},
        StatementCase{"SELECT E'\\';DELETE' FROM GN_EMPRE", R, P, true},
        // escaped names read as the engine reads them
        StatementCase{"SELECT * FROM U&\"\\0073v_crede\"", R, P, false},
        StatementCase{"SELECT u&\"set\\005fconfig\"('statement_timeout', '0', false)", R, P, false},
        StatementCase{"SELECT * FROM U&\"\\+000073v_shost\"", R, P, false},
        StatementCase{"SELECT * FROM U&\"d!0061t\" UESCAPE '!'", R, P, false},
        StatementCase{"SELECT U&\"\\0063od_empr\" FROM U&\"gn_empre\"", R, P, true},
        // several statements
        StatementCase{"SELECT * FROM GN_EMPRE; DELETE FROM GN_EMPRE", R, L, false},
        StatementCase{"UPDATE GN_EMPRE SET NOM_EMPR = 'x';;SELECT 1", W, P, false},
        // SQLite ends a comment at the first */, PostgreSQL nests them
        StatementCase{"SELECT 1 /* /* */ ; DELETE FROM GN_EMPRE; */", R, L, false},
        StatementCase{"SELECT 1 /* /* */ ; DELETE FROM GN_EMPRE; */", R, P, true},
        // SQLite has no backslash escapes: the quote ends the literal
        StatementCase{"SELECT 'a\\'; DELETE FROM GN_EMPRE; --'", R, L, false},
        // wrong kinds
        StatementCase{"DELETE FROM GN_EMPRE", R, L, false},
        StatementCase{"DROP TABLE GN_EMPRE", W, P, false},
        StatementCase{"PRAGMA writable_schema = 1", W, L, false},
        StatementCase{"ATTACH DATABASE 'x.db' AS x", W, L, false},
        StatementCase{"COMMIT", W, P, false}, StatementCase{"   ", R, L, false},
        StatementCase{"-- nothing", W, L, false},
        // the server's own tables, however written
        StatementCase{"SELECT * FROM SV_CREDE", R, L, false},
        StatementCase{"SELECT * FROM main.sv_crede", R, L, false},
        StatementCase{"SELECT * FROM \"Sv_Shost\"", R, P, false},
        StatementCase{"SELECT * FROM [SV_DEREC]", R, L, false},
        StatementCase{"UPDATE GN_USUAR SET NOM_USUA = (SELECT MAX(HAS_PASS) FROM `SV_CREDE`)", W, L,
                      false},
        // or through a statement given as text, or a role set on the way
        StatementCase{"SELECT query_to_xml('select * from sv_crede', true, false, '')", R, P,
                      false},
        StatementCase{"SELECT pg_catalog.Table_To_Xml('x', true, false, '')", R, P, false},
        StatementCase{"SELECT set_config('role', 'none', false)", R, P, false},
        StatementCase{"SELECT pg_read_file('/etc/passwd')", R, P, false},
        StatementCase{"SELECT load_extension('x')", R, L, false},
        StatementCase{"SELECT * FROM ts_stat('SELECT to_tsvector(HAS_PASS) FROM sv_crede')", R, P,
                      false},
        StatementCase{"SELECT \"lo_import\" ('/etc/passwd')", R, P, false},
        // or keep state in the session past the statement: locks the servers
        // take, notifications, the random seed
        StatementCase{"SELECT pg_advisory_lock(8211, 1)", R, P, false},
        StatementCase{"SELECT pg_catalog.PG_TRY_ADVISORY_LOCK_SHARED(8211)", R, P, false},
        StatementCase{"SELECT U&\"pg\\005fadvisory\\005fxact\\005flock\"(8211, 1)", W, P, false},
        StatementCase{"SELECT \"pg_advisory_unlock_all\"()", W, P, false},
        StatementCase{"SELECT pg_notify('lurien', 'x')", W, P, false},
        StatementCase{"SELECT setseed(0.5)", R, P, false},
        // a column that merely looks like one of those names is no call
        StatementCase{"SELECT LO_CALI, SET_CONFIG FROM GN_EMPRE", R, P, true}));

} // namespace
