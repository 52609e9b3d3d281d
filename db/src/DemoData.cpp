/*
 * Fills a database with a small invented set of countries, companies, users, third parties,
 * employees, payroll movement, flags and consecutives. fillDemoData() opens one transaction and
 * runs DemoWriter, whose methods each build their rows and send them through BatchInsert; an
 * exception on the way rolls everything back. The random values come from generators with fixed
 * seeds, one for each method that needs them, while the dates derive from the day given in the
 * options. Codes are shared between the tables through the constants and helpers at the top, so a
 * change there reaches several tables at once.
 */
#include "suitedb/DemoData.h"

#include "suitedb/BatchInsert.h"
#include "suitedb/Schema.h"
#include "suitedb/SqlValues.h"

#include "rtl/Exception.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <array>

namespace suitedb
{

namespace
{

// A small deterministic generator (SplitMix64), so that the demo set is the
// same on every machine and with every standard library.
class DemoRandom
{
public:
    explicit DemoRandom(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < bound
    int below(int bound) { return int(next() % quint64(bound)); }

private:
    // Each draw moves this on by one step, so adding, dropping or reordering a draw changes the
    // values that follow from the same generator.
    quint64 m_state;
};

const QString demoUser = QStringLiteral("DEMO");

struct Company {
    int code;
    const char *initials;
    const char *name;
    double nit;
};
// The codes feed thirdPartyCode() and the employee numbers, and demoUsers() and the flags name
// them as plain numbers, so renumbering a company means changing those too. writeMovement() picks
// companies by position in this array.
const std::array<Company, 2> companies{{
    {1, "NORVANE", "NORVANE DEMOSTRACION S.A.", 900123456.0},
    {2, "LURIENSERV", "LURIEN SERVICIOS LTDA.", 800987654.0},
}};

const std::array<const char *, 12> firstNames{"ANDRES",  "BEATRIZ",  "CARLOS",  "DIANA",
                                              "EDUARDO", "FERNANDA", "GABRIEL", "HELENA",
                                              "IVAN",    "JULIANA",  "LUIS",    "MARIA JOSE"};
const std::array<const char *, 12> lastNames{"ACOSTA",  "BERMUDEZ",  "CASTRO",  "DUQUE",
                                             "ESCOBAR", "FRANCO",    "GOMEZ",   "HERRERA",
                                             "IBARRA",  "JARAMILLO", "LONDOÑO", "MUÑOZ"};
const std::array<const char *, 8> accounts{"510506", "510527", "510530", "510569",
                                           "237005", "237010", "238030", "250505"};
const std::array<const char *, 10> remarkWords{"Nómina",    "quincena",  "aportes", "salud",
                                               "pensión",   "cesantías", "auxilio", "transporte",
                                               "provisión", "vacaciones"};

constexpr int thirdPartiesPerCompany = 100;
// With three process dates and two companies this makes 3 * 2 * 50 = 300 movement rows by default.
constexpr int demoRowsPerDateAndCompany = 50;
constexpr int employeesPerCompany = 10;

// Company 2, index 3 gives 800000000 + 20000 + 21 = 800020021. With 100 indexes the last term
// reaches 700, well under the 10000 between companies, so their ranges do not meet. Movement rows
// call this again to name a third party that writeThirdParties() has written.
double thirdPartyCode(int company, int index)
{
    return 800000000.0 + company * 10000.0 + index * 7.0;
}

// For the transaction calls, which report failure by returning false; BatchInsert throws its own
// errors.
void check(bool ok, const QSqlDatabase &db)
{
    if (!ok)
        throw rtl::DatabaseError(db.lastError().text());
}

// Writes one demo set through the connection it is given. It neither opens nor commits a
// transaction, and the audit values are the same on each row.
class DemoWriter
{
public:
    DemoWriter(QSqlDatabase &db, const DemoOptions &options)
        : m_db(db), m_dialect(dialectOf(db)), m_options(options),
          m_stamp(timestampValue(m_dialect, options.today.startOfDay()))
    {
    }

    // Tables that define codes come before the tables that use them: companies before users and
    // employees, third parties before the movement that names them. Keep that order when adding a
    // table, so that a reference never precedes its target.
    void writeAll()
    {
        writeCountriesAndDivisions();
        writeCompanies();
        writeUsers();
        writeThirdParties();
        writeEmployees();
        writeMovement();
        writeFlags();
        writeConsecutives();
    }

private:
    QVariantList audit() const { return {demoUser, m_stamp, QStringLiteral("A")}; }
    static QStringList auditColumns()
    {
        return {QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA")};
    }
    // The audit columns go last, so each row has to end with audit(), or with the same three
    // values in the same order, as in writeMovement(). BatchInsert checks the number of values,
    // not their order.
    static QStringList withAudit(QStringList columns) { return columns + auditColumns(); }

    void writeCountriesAndDivisions()
    {
        BatchInsert countries(
            m_db, QStringLiteral("GN_PAISE"),
            withAudit({"COD_PAIS", "NOM_PAIS", "ABR_PAIS", "IND_PAIS", "COD_MONE"}));
        countries.add(QVariantList{1, "COLOMBIA", "COL", 57, 1} + audit());
        countries.add(QVariantList{2, "ECUADOR", "ECU", 593, 2} + audit());
        countries.add(QVariantList{3, "PERÚ", "PER", 51, 3} + audit());
        countries.add(QVariantList{4, "VENEZUELA", "VEN", 58, 4} + audit());
        countries.flush();

        BatchInsert divisions(
            m_db, QStringLiteral("GN_DIVIP"),
            withAudit({"COD_PAIS", "COD_DPTO", "COD_MPIO", "COD_LOCA", "NOM_MPIO"}));
        // A zero stands in the levels below the row's own: {1, 5, 0, 0} is ANTIOQUIA, {1, 5, 1, 0}
        // is MEDELLÍN inside it and {1, 5, 1, 1} is POPULAR inside that. Each parent is listed
        // before its children.
        const QList<QVariantList> rows{{1, 5, 0, 0, "ANTIOQUIA"},
                                       {1, 11, 0, 0, "BOGOTÁ D.C."},
                                       {1, 76, 0, 0, "VALLE DEL CAUCA"},
                                       {1, 5, 1, 0, "MEDELLÍN"},
                                       {1, 5, 88, 0, "BELLO"},
                                       {1, 5, 360, 0, "ITAGÜÍ"},
                                       {1, 11, 1, 0, "BOGOTÁ"},
                                       {1, 76, 1, 0, "CALI"},
                                       {1, 76, 109, 0, "BUENAVENTURA"},
                                       {1, 5, 1, 1, "POPULAR"},
                                       {1, 11, 1, 1, "USAQUÉN"},
                                       {1, 11, 1, 2, "CHAPINERO"},
                                       {1, 11, 1, 3, "SANTA FE"},
                                       {2, 17, 0, 0, "PICHINCHA"},
                                       {2, 17, 1, 0, "QUITO"}};
        for (const QVariantList &row : rows)
            divisions.add(row + audit());
        divisions.flush();
    }

    void writeCompanies()
    {
        BatchInsert insert(
            m_db, QStringLiteral("GN_EMPRE"),
            withAudit({"COD_EMPR", "INI_EMPR", "NOM_EMPR", "BMP_REPO", "NIT_EMPR", "PAI_EMPR"}));
        // The null carries a type because the column holds bytes rather than text. The closing 1
        // is the code COLOMBIA has in writeCountriesAndDivisions().
        for (const Company &company : companies)
            insert.add(QVariantList{company.code, QString::fromUtf8(company.initials),
                                    QString::fromUtf8(company.name),
                                    nullValue(QMetaType::QByteArray), company.nit, 1} +
                       audit());
        insert.flush();
    }

    void writeUsers()
    {
        BatchInsert users(m_db, QStringLiteral("GN_USUAR"),
                          withAudit({"COD_USUA", "NOM_USUA", "USU_MBOX", "PAS_MBOX", "IND_ACTI"}));
        BatchInsert userCompanies(m_db, QStringLiteral("GN_UEMPR"),
                                  withAudit({"COD_USUA", "COD_EMPR"}));
        for (const DemoUser &user : demoUsers()) {
            users.add(QVariantList{user.code, user.name,
                                   user.code.toLower() + QStringLiteral("@demo.lurien.local"),
                                   nullValue(QMetaType::QString), QStringLiteral("S")} +
                      audit());
            for (int company : user.companies)
                userCompanies.add(QVariantList{user.code, company} + audit());
        }
        // Users go out before the rows that link them to companies. The links number 2 + 1 + 2 =
        // 5, fewer than even SQLite's batch of 8, so none is written before this flush; a longer
        // user list could fill a batch of links earlier.
        users.flush();
        userCompanies.flush();
    }

    void writeThirdParties()
    {
        BatchInsert insert(m_db, QStringLiteral("GN_TERCE"),
                           withAudit({"COD_EMPR", "COD_TERC", "NOM_TERC", "APE_TERC"}));
        // This method, writeEmployees() and writeMovement() each have their own seed, so a change
        // to the draws in one leaves the data of the others alone.
        DemoRandom random(1);
        for (const Company &company : companies) {
            for (int i = 1; i <= thirdPartiesPerCompany; ++i) {
                const QString first =
                    QString::fromUtf8(firstNames[random.below(firstNames.size())]);
                const QString last = QString::fromUtf8(lastNames[random.below(lastNames.size())]) +
                                     QLatin1Char(' ') +
                                     QString::fromUtf8(lastNames[random.below(lastNames.size())]);
                insert.add(
                    QVariantList{company.code, thirdPartyCode(company.code, i), first, last} +
                    audit());
            }
        }
        insert.flush();
    }

    void writeEmployees()
    {
        BatchInsert employees(m_db, QStringLiteral("BI_EMPLE"),
                              withAudit({"COD_EMPR", "COD_EMPL", "NOM_EMPL", "APE_EMPL"}));
        BatchInsert contracts(m_db, QStringLiteral("NM_CONTR"),
                              withAudit({"COD_EMPR", "COD_EMPL", "NRO_CONT", "IND_ACTI"}));
        DemoRandom random(2);
        for (const Company &company : companies) {
            for (int i = 1; i <= employeesPerCompany; ++i) {
                // Company 2, employee 3 becomes 10002003; the numbers stay distinct between
                // companies while there are fewer than 1000 employees in each.
                const double id = 10000000.0 + company.code * 1000.0 + i;
                employees.add(
                    QVariantList{company.code, id,
                                 QString::fromUtf8(firstNames[random.below(firstNames.size())]),
                                 QString::fromUtf8(lastNames[random.below(lastNames.size())])} +
                    audit());
                // Employees 4 and 8 of each company get "R", the other eight "A". The employee is
                // added before the contract and both inserts have the same number of columns,
                // hence the same batch size, so a full batch of employees is written before the
                // batch of their contracts.
                contracts.add(QVariantList{company.code, id, 1,
                                           i % 4 == 0 ? QStringLiteral("R") : QStringLiteral("A")} +
                              audit());
            }
        }
        employees.flush();
        contracts.flush();
    }

    // Adds whole words until the drawn length is reached, then cuts, so the last word may be
    // incomplete. If the cut falls just after a space, trimming leaves the text one character
    // shorter than drawn.
    QString remark(DemoRandom &random, int row) const
    {
        const int length = 40 + random.below(216); // 40..255 characters
        QString text = QStringLiteral("Mov %1:").arg(row);
        while (text.size() < length) {
            text += QLatin1Char(' ');
            text += QString::fromUtf8(remarkWords[random.below(remarkWords.size())]);
        }
        text.truncate(length);
        return text.trimmed();
    }

    // The third party of a movement row: mostly a code of GN_TERCE written as
    // text, sometimes null, sometimes a tax identifier that is no number.
    QVariant thirdPartyOf(DemoRandom &random, int company, qint64 row) const
    {
        // The remainders fix which rows are special, whatever the generator gives: rows 5, 22 and
        // 39 are null, rows 7, 30 and 53 get a "NIT-" text. Row 260 meets both conditions and is
        // null, because this test comes first. A null row takes no draw.
        if (row % 17 == 5)
            return nullValue(QMetaType::QString);
        if (row % 23 == 7)
            return QStringLiteral("NIT-%1A").arg(random.below(100000));
        const int index = 1 + random.below(thirdPartiesPerCompany);
        // The cast to an integer keeps all the digits: formatting the double 800010007 directly
        // would give "8.0001e+08", which matches no third party.
        return QString::number(qint64(thirdPartyCode(company, index)));
    }

    void writeMovement()
    {
        const QList<QDate> dates = demoProcessDates(m_options.today);
        // A negative count asks for the default size; zero is taken literally and writes no
        // movement.
        const qint64 total =
            m_options.movementRows >= 0
                ? m_options.movementRows
                : qint64(dates.size()) * qint64(companies.size()) * demoRowsPerDateAndCompany;
        BatchInsert insert(m_db, QStringLiteral("NM_SAPMC"),
                           withAudit({"COD_EMPR", "FEC_PROC", "COD_UNEG", "COD_CCOS", "COD_CUEN",
                                      "VAL_TRAN", "NAT_TRAN", "OBS_ERVA", "NIT_TERC"}));
        // Converted once here, since the same few dates repeat over all the rows.
        QList<QVariant> dateValues;
        for (const QDate &date : dates)
            dateValues << dateValue(m_dialect, date);
        const QVariant nullText = nullValue(QMetaType::QString);
        DemoRandom random(3);
        const qint64 groups = qint64(dates.size()) * qint64(companies.size());
        for (qint64 row = 0; row < total; ++row) {
            // Rows go round the dates and companies in blocks, so that a small
            // set still gives every date and company its share.
            const qint64 group = (row * groups) / std::max<qint64>(total, 1);
            // With 300 rows and 6 groups, rows 0 to 49 are group 0 (first date, first company),
            // rows 50 to 99 group 1 (first date, second company), and row 120 is group 2 (second
            // date, first company). The company changes fastest. From 6 rows up each group gets at
            // least one.
            const Company &company = companies[std::size_t(group % qint64(companies.size()))];
            const QVariant &date = dateValues.at(int(group / qint64(companies.size())));
            // Whole cents from 1000 to 500000999, that is 10.00 to 5000009.99 once divided by 100.
            const int cents = 1000 + random.below(500000000);
            // A braced list is evaluated from left to right, so the draws happen in the order
            // written; moving them into a function call's arguments would lose that guarantee.
            // Units run from U001 to U003 and cost centres from CC100 to CC290 in tens, with null
            // on rows 3, 14, 25 and so on.
            insert.add(QVariantList{
                company.code, date,
                QStringLiteral("U%1").arg(1 + random.below(3), 3, 10, QLatin1Char('0')),
                row % 11 == 3 ? nullText
                              : QVariant(QStringLiteral("CC%1").arg(100 + random.below(20) * 10)),
                QString::fromUtf8(accounts[random.below(accounts.size())]), cents / 100.0,
                random.below(2) == 0 ? QStringLiteral("D") : QStringLiteral("C"),
                remark(random, int(row + 1)), thirdPartyOf(random, company.code, row), demoUser,
                m_stamp, QStringLiteral("A")});
        }
        insert.flush();
    }

    void writeFlags()
    {
        BatchInsert flags(m_db, QStringLiteral("GN_VANEF"),
                          withAudit({"COD_VARI", "DES_VARI", "VAL_VARI", "EMP_VARI", "PAI_VARI"}));
        flags.add(
            QVariantList{"ORVSEPAR", "Separador de campos por defecto del archivo", "|", 0, 0} +
            audit());
        flags.add(QVariantList{"ORVRUTA", "Carpeta de los archivos exportados", "Export", 0, 0} +
                  audit());
        // ORVDECIM appears twice, told apart by EMP_VARI: 2 decimals under 0 and none under
        // company 1. This gives the set a general value and a company's own value for one code.
        flags.add(QVariantList{"ORVDECIM", "Decimales del valor exportado", "2", 0, 0} + audit());
        flags.add(QVariantList{"ORVDECIM", "Decimales del valor exportado (empresa 1)", "0", 1, 0} +
                  audit());
        flags.add(QVariantList{"ORVPAIS", "Formato del país de la empresa", "CO", 0, 1} + audit());
        flags.add(QVariantList{"NOMQUINC", "Nómina quincenal", "S", 0, 0} + audit());
        flags.flush();

        BatchInsert programFlags(m_db, QStringLiteral("GN_DVANE"),
                                 withAudit({"COD_PROG", "COD_VARI"}));
        // These codes must match COD_VARI in the rows above. NOMQUINC is left out, so it exists as
        // a flag tied to no program.
        for (const char *code : {"ORVSEPAR", "ORVRUTA", "ORVDECIM", "ORVPAIS"})
            programFlags.add(QVariantList{"ZOrvalt", code} + audit());
        programFlags.flush();
    }

    void writeConsecutives()
    {
        BatchInsert documents(
            m_db, QStringLiteral("GN_DOCUM"),
            withAudit({"COD_EMPR", "COD_DOCU", "NOM_DOCU", "CON_LINE", "COD_CONS"}));
        BatchInsert consecutives(m_db, QStringLiteral("GN_CONSE"),
                                 withAudit({"COD_EMPR", "COD_CONS", "NUM_CONS", "PER_CONS"}));
        BatchInsert periods(
            m_db, QStringLiteral("GN_PERCO"),
            withAudit({"COD_EMPR", "COD_CONS", "ANO_PERI", "MES_PERI", "NUM_CONS", "MAX_CONS"}));
        const QDate today = m_options.today;
        for (const Company &company : companies) {
            documents.add(QVariantList{company.code, 1, "COMPROBANTE DE NÓMINA", "S", 1} + audit());
            documents.add(QVariantList{company.code, 2, "COMPROBANTE DE AJUSTE", "S", 2} + audit());
            documents.add(
                QVariantList{company.code, 3, "NOTA INTERNA", "N", nullValue(QMetaType::Int)} +
                audit());
            // The two consecutives differ in kind: number 1 is "M" and has a row in GN_PERCO for
            // the month of today, starting at 1 with a maximum of 1000, while number 2 is "P",
            // holds 120 itself and has no period row. Documents 1 and 2 name them by these
            // numbers; document 3 has none.
            consecutives.add(QVariantList{company.code, 1, 0, "M"} + audit());
            consecutives.add(QVariantList{company.code, 2, 120, "P"} + audit());
            periods.add(QVariantList{company.code, 1, today.year(), today.month(), 1, 1000} +
                        audit());
        }
        documents.flush();
        consecutives.flush();
        periods.flush();
    }

    QSqlDatabase &m_db;
    Dialect m_dialect;
    DemoOptions m_options;
    // Must stay declared after m_dialect: members are initialised in order of declaration, and the
    // stamp is built from the dialect.
    QVariant m_stamp;
};

} // namespace

// writeUsers() stores the code, the name and one link for each company listed here. DEMOD belongs
// to company 1 alone, the other two to both.
QList<DemoUser> demoUsers()
{
    return {
        {QStringLiteral("DEMOC"),
         QStringLiteral("USUARIO DE CONSULTA"),
         QStringLiteral("C"),
         QStringLiteral("SS"),
         {1, 2}},
        {QStringLiteral("DEMOD"),
         QStringLiteral("USUARIO DIGITADOR"),
         QStringLiteral("D"),
         QStringLiteral("NN"),
         {1}},
        {QStringLiteral("DEMOA"),
         QStringLiteral("USUARIO ADMINISTRADOR"),
         QStringLiteral("A"),
         QStringLiteral("SS"),
         {1, 2}},
    };
}

// Newest first: a day in January gives 1 January, 1 December and 1 November. Starting from day 1
// means that addMonths() never has to shorten the day for a shorter month.
QList<QDate> demoProcessDates(const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(-1), first.addMonths(-2)};
}

// Only inserts, so rows already in the tables stay and may collide with these.
void fillDemoData(QSqlDatabase &db, const DemoOptions &options)
{
    check(db.transaction(), db);
    try {
        DemoWriter(db, options).writeAll();
    } catch (...) {
        // The result of the rollback is not checked, so that the caller gets the exception that
        // stopped the filling.
        db.rollback();
        throw;
    }
    check(db.commit(), db);
}

} // namespace suitedb
