// ConsultarExportaciones: the records of export runs (SV_EXPOR) that a
// session may read: those of its own companies, oldest first. Each record
// says which earlier record of the same company and process date it repeats:
// the first one of a run that went through every row (or of a run recorded
// before records kept how a run ended). Stopped runs and runs whose file
// could not take every line are no export of their date.
#include "Operations.h"
#include "ServerLog.h"
#include "ServerSql.h"
#include "VariantArgs.h"

#include "rtl/Exception.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

namespace appserver
{

namespace
{

// The request's elements, in this order.
enum Element { Company, FromDate, ToDate, FileSha256, ElementCount };

[[noreturn]] void refuse(const QString &problem)
{
    throw rtl::Exception(problem);
}

// A date bound of the request: empty for none.
QString dateAt(const rtl::Variant &request, Element position)
{
    const QString value = rtl::varToStr(element(request, position)).trimmed();
    if (!value.isEmpty() &&
        (value.size() != 10 || !QDate::fromString(value, Qt::ISODate).isValid()))
        refuse(QStringLiteral("la fecha \"%1\" no es AAAA-MM-DD").arg(value));
    return value;
}

// The companies the request asks for: one of the session's, or all of them
// for company 0.
QList<int> companiesAsked(const rtl::Variant &request, const Session &session)
{
    const int company = element(request, Company).toInt();
    if (company == 0)
        return session.companies;
    if (!session.companies.contains(company))
        refuse(QStringLiteral("la empresa %1 no es del usuario").arg(company));
    return {company};
}

// Moments and dates as the table keeps them, whatever type the engine's
// driver gives back: "yyyy-MM-dd HH:mm:ss.zzz" in UTC, "yyyy-MM-dd".
QString stampText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return sql::text(value);
}

QString dateText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return sql::text(value).left(10);
}

} // namespace

rtl::Variant consultarExportaciones(CallContext &context, QList<rtl::Variant> &args)
{
    const rtl::Variant request = args[0];
    try {
        if (elementCount(request) != ElementCount)
            refuse(QStringLiteral("la solicitud debe traer %1 elementos").arg(int(ElementCount)));
        const QList<int> companies = companiesAsked(request, context.session);
        if (companies.isEmpty())
            refuse(QStringLiteral("el usuario no tiene empresas"));
        const QString from = dateAt(request, FromDate);
        const QString to = dateAt(request, ToDate);
        const QString hash = rtl::varToStr(element(request, FileSha256)).trimmed();
        static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
        if (!hash.isEmpty() && !sha256.match(hash).hasMatch())
            refuse(QStringLiteral("el SHA-256 no son 64 cifras hexadecimales en minúscula"));

        QString statement = QStringLiteral(
            "SELECT e.RMT_EXPO, e.FEC_REGI, e.COD_USUA, e.COD_PROG, e.COD_EMPR, e.FEC_PROC, "
            "e.FEC_INIC, e.FEC_FINA, e.EST_CORR, e.NOM_ARCH, e.TAM_ARCH, e.HAS_ARCH, e.NUM_LINE, "
            "e.NUM_FILA, e.NUM_FALL, e.NUM_SNAT, e.TOT_DEBI, e.TOT_CRED, e.VAL_DIFE, "
            "(SELECT MIN(p.RMT_EXPO) FROM SV_EXPOR p WHERE p.COD_EMPR = e.COD_EMPR AND "
            "p.FEC_PROC = e.FEC_PROC AND p.RMT_EXPO < e.RMT_EXPO AND "
            "(p.EST_CORR = 'C' OR p.EST_CORR IS NULL)) "
            "FROM SV_EXPOR e WHERE e.COD_EMPR IN (");
        QVariantList values;
        for (qsizetype i = 0; i < companies.size(); ++i) {
            statement += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
            values << companies.at(i);
        }
        statement += u')';
        if (!from.isEmpty()) {
            statement += QStringLiteral(" AND e.FEC_PROC >= ?");
            values << from;
        }
        if (!to.isEmpty()) {
            statement += QStringLiteral(" AND e.FEC_PROC <= ?");
            values << to;
        }
        if (!hash.isEmpty()) {
            statement += QStringLiteral(" AND e.HAS_ARCH = ?");
            values << hash;
        }
        statement += QStringLiteral(" ORDER BY e.RMT_EXPO");

        QSqlQuery query = sql::run(context.database.connection(), statement, values);
        QList<rtl::Variant> rows;
        while (query.next()) {
            rows << arrayOf({
                rtl::Variant(query.value(0).toInt()),
                stampText(query.value(1)),
                sql::text(query.value(2)),
                sql::text(query.value(3)),
                rtl::Variant(qint16(query.value(4).toInt())),
                dateText(query.value(5)),
                stampText(query.value(6)),
                stampText(query.value(7)),
                sql::text(query.value(8)),
                sql::text(query.value(9)),
                rtl::Variant(query.value(10).toLongLong()),
                sql::text(query.value(11)),
                rtl::Variant(query.value(12).toInt()),
                rtl::Variant(query.value(13).toInt()),
                rtl::Variant(query.value(14).toInt()),
                rtl::Variant(query.value(15).toInt()),
                sql::text(query.value(16)),
                sql::text(query.value(17)),
                sql::text(query.value(18)),
                rtl::Variant(query.value(19).isNull() ? 0 : query.value(19).toInt()),
            });
        }
        args[1] = arrayOf(rows);
        args[2] = QString();
        return rtl::Variant(1);
    } catch (const rtl::Exception &error) {
        log::warning(QStringLiteral("ConsultarExportaciones rechazado (usuario %1): %2")
                         .arg(context.session.user, error.message()));
        args[1] = arrayOf({});
        args[2] = QStringLiteral("ConsultarExportaciones: ") + error.message();
        return rtl::Variant(0);
    }
}

} // namespace appserver
