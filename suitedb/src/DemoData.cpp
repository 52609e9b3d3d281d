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
    quint64 m_state;
};

const QString demoUser = QStringLiteral("DEMO");

struct Company {
    int code;
    const char *initials;
    const char *name;
    double nit;
};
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
constexpr int demoRowsPerDateAndCompany = 50;
constexpr int employeesPerCompany = 10;

double thirdPartyCode(int company, int index)
{
    return 800000000.0 + company * 10000.0 + index * 7.0;
}

void check(bool ok, const QSqlDatabase &db)
{
    if (!ok)
        throw rtl::DatabaseError(db.lastError().text());
}

class DemoWriter
{
public:
    DemoWriter(QSqlDatabase &db, const DemoOptions &options)
        : m_db(db), m_dialect(dialectOf(db)), m_options(options),
          m_stamp(timestampValue(m_dialect, options.today.startOfDay()))
    {
    }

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
    static QStringList withAudit(QStringList columns) { return columns + auditColumns(); }

    // Small tables: every row with the audit columns, in one insertion.
    void insertRows(const QString &table, const QStringList &columns,
                    const QList<QVariantList> &rows)
    {
        BatchInsert insert(m_db, table, withAudit(columns));
        for (const QVariantList &row : rows)
            insert.add(row + audit());
        insert.flush();
    }

    void writeCountriesAndDivisions()
    {
        insertRows(QStringLiteral("GN_PAISE"),
                   {"COD_PAIS", "NOM_PAIS", "ABR_PAIS", "IND_PAIS", "COD_MONE"},
                   {{1, "COLOMBIA", "COL", 57, 1},
                    {2, "ECUADOR", "ECU", 593, 2},
                    {3, "PERÚ", "PER", 51, 3},
                    {4, "VENEZUELA", "VEN", 58, 4}});
        insertRows(QStringLiteral("GN_DIVIP"),
                   {"COD_PAIS", "COD_DPTO", "COD_MPIO", "COD_LOCA", "NOM_MPIO"},
                   {{1, 5, 0, 0, "ANTIOQUIA"},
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
                    {2, 17, 1, 0, "QUITO"}});
    }

    void writeCompanies()
    {
        QList<QVariantList> rows;
        for (const Company &company : companies)
            rows << QVariantList{company.code,
                                 QString::fromUtf8(company.initials),
                                 QString::fromUtf8(company.name),
                                 nullValue(QMetaType::QByteArray),
                                 company.nit,
                                 1};
        insertRows(QStringLiteral("GN_EMPRE"),
                   {"COD_EMPR", "INI_EMPR", "NOM_EMPR", "BMP_REPO", "NIT_EMPR", "PAI_EMPR"}, rows);
    }

    void writeUsers()
    {
        QList<QVariantList> users, userCompanies;
        for (const DemoUser &user : demoUsers()) {
            users << QVariantList{user.code, user.name,
                                  user.code.toLower() + QStringLiteral("@demo.lurien.local"),
                                  nullValue(QMetaType::QString), QStringLiteral("S")};
            for (int company : user.companies)
                userCompanies << QVariantList{user.code, company};
        }
        insertRows(QStringLiteral("GN_USUAR"),
                   {"COD_USUA", "NOM_USUA", "USU_MBOX", "PAS_MBOX", "IND_ACTI"}, users);
        insertRows(QStringLiteral("GN_UEMPR"), {"COD_USUA", "COD_EMPR"}, userCompanies);
    }

    void writeThirdParties()
    {
        QList<QVariantList> rows;
        DemoRandom random(1);
        for (const Company &company : companies) {
            for (int i = 1; i <= thirdPartiesPerCompany; ++i) {
                const QString first =
                    QString::fromUtf8(firstNames[random.below(firstNames.size())]);
                const QString last = QString::fromUtf8(lastNames[random.below(lastNames.size())]) +
                                     QLatin1Char(' ') +
                                     QString::fromUtf8(lastNames[random.below(lastNames.size())]);
                rows << QVariantList{company.code, thirdPartyCode(company.code, i), first, last};
            }
        }
        insertRows(QStringLiteral("GN_TERCE"), {"COD_EMPR", "COD_TERC", "NOM_TERC", "APE_TERC"},
                   rows);
    }

    void writeEmployees()
    {
        QList<QVariantList> employees, contracts;
        DemoRandom random(2);
        for (const Company &company : companies) {
            for (int i = 1; i <= employeesPerCompany; ++i) {
                const double id = 10000000.0 + company.code * 1000.0 + i;
                employees << QVariantList{
                    company.code, id,
                    QString::fromUtf8(firstNames[random.below(firstNames.size())]),
                    QString::fromUtf8(lastNames[random.below(lastNames.size())])};
                contracts << QVariantList{company.code, id, 1,
                                          i % 4 == 0 ? QStringLiteral("R") : QStringLiteral("A")};
            }
        }
        insertRows(QStringLiteral("BI_EMPLE"), {"COD_EMPR", "COD_EMPL", "NOM_EMPL", "APE_EMPL"},
                   employees);
        insertRows(QStringLiteral("NM_CONTR"), {"COD_EMPR", "COD_EMPL", "NRO_CONT", "IND_ACTI"},
                   contracts);
    }

    QString remark(DemoRandom &random, int row) const
    {
        const int length = 40 + random.below(216); // 40..255 characters
        QString text;
        text.reserve(length + 16);
        text += QStringLiteral("Mov ");
        text += QString::number(row);
        text += QLatin1Char(':');
        while (text.size() < length) {
            text += QLatin1Char(' ');
            text += m_words.at(random.below(int(m_words.size())));
        }
        text.truncate(length);
        return text.trimmed();
    }

    // The third party of a movement row: mostly a code of GN_TERCE written as
    // text, sometimes null, sometimes a tax identifier that is no number.
    QVariant thirdPartyOf(DemoRandom &random, int company, qint64 row) const
    {
        if (row % 17 == 5)
            return nullValue(QMetaType::QString);
        if (row % 23 == 7)
            return QStringLiteral("NIT-%1A").arg(random.below(100000));
        const int index = 1 + random.below(thirdPartiesPerCompany);
        return QString::number(qint64(thirdPartyCode(company, index)));
    }

    void writeMovement()
    {
        const QList<QDate> dates = demoProcessDates(m_options.today);
        const qint64 total =
            m_options.movementRows >= 0
                ? m_options.movementRows
                : qint64(dates.size()) * qint64(companies.size()) * demoRowsPerDateAndCompany;
        BatchInsert insert(m_db, QStringLiteral("NM_SAPMC"),
                           withAudit({"COD_EMPR", "FEC_PROC", "COD_UNEG", "COD_CCOS", "COD_CUEN",
                                      "VAL_TRAN", "NAT_TRAN", "OBS_ERVA", "NIT_TERC"}));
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
            const Company &company = companies[std::size_t(group % qint64(companies.size()))];
            const QVariant &date = dateValues.at(int(group / qint64(companies.size())));
            const int cents = 1000 + random.below(500000000);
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
        insertRows(QStringLiteral("GN_VANEF"),
                   {"COD_VARI", "DES_VARI", "VAL_VARI", "EMP_VARI", "PAI_VARI"},
                   {{"ORVSEPAR", "Separador de campos por defecto del archivo", "|", 0, 0},
                    {"ORVRUTA", "Carpeta de los archivos exportados", "Export", 0, 0},
                    {"ORVDECIM", "Decimales del valor exportado", "2", 0, 0},
                    {"ORVDECIM", "Decimales del valor exportado (empresa 1)", "0", 1, 0},
                    {"ORVPAIS", "Formato del país de la empresa", "CO", 0, 1},
                    {"NOMQUINC", "Nómina quincenal", "S", 0, 0}});
        QList<QVariantList> programFlags;
        for (const char *code : {"ORVSEPAR", "ORVRUTA", "ORVDECIM", "ORVPAIS"})
            programFlags << QVariantList{"ZOrvalt", code};
        insertRows(QStringLiteral("GN_DVANE"), {"COD_PROG", "COD_VARI"}, programFlags);
    }

    void writeConsecutives()
    {
        QList<QVariantList> documents, consecutives, periods;
        const QDate today = m_options.today;
        for (const Company &company : companies) {
            documents << QVariantList{company.code, 1, "COMPROBANTE DE NÓMINA", "S", 1}
                      << QVariantList{company.code, 2, "COMPROBANTE DE AJUSTE", "S", 2}
                      << QVariantList{company.code, 3, "NOTA INTERNA", "N",
                                      nullValue(QMetaType::Int)};
            consecutives << QVariantList{company.code, 1, 0, "M"}
                         << QVariantList{company.code, 2, 120, "P"};
            periods << QVariantList{company.code, 1, today.year(), today.month(), 1, 1000};
        }
        insertRows(QStringLiteral("GN_DOCUM"),
                   {"COD_EMPR", "COD_DOCU", "NOM_DOCU", "CON_LINE", "COD_CONS"}, documents);
        insertRows(QStringLiteral("GN_CONSE"), {"COD_EMPR", "COD_CONS", "NUM_CONS", "PER_CONS"},
                   consecutives);
        insertRows(QStringLiteral("GN_PERCO"),
                   {"COD_EMPR", "COD_CONS", "ANO_PERI", "MES_PERI", "NUM_CONS", "MAX_CONS"},
                   periods);
    }

    QSqlDatabase &m_db;
    Dialect m_dialect;
    DemoOptions m_options;
    QVariant m_stamp;
    QStringList m_words = [] {
        QStringList words;
        for (const char *word : remarkWords)
            words << QString::fromUtf8(word);
        return words;
    }();
};

} // namespace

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

QList<QDate> demoProcessDates(const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(-1), first.addMonths(-2)};
}

void fillDemoData(QSqlDatabase &db, const DemoOptions &options)
{
    check(db.transaction(), db);
    try {
        DemoWriter(db, options).writeAll();
    } catch (...) {
        db.rollback();
        throw;
    }
    check(db.commit(), db);
}

} // namespace suitedb
