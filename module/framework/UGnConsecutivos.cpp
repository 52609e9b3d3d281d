/*
 * Reads and advances the document numbers kept in gn_conse and gn_perco, running each statement
 * through the one data set the caller lends. Both entry points first look the document up in
 * gn_docum and leave early when it takes no number. The reader then runs a three-branch query,
 * while the updater picks one of three update statements by period kind. Reading changes nothing,
 * so a number moves on only when the caller makes the separate update call. Exceptions raised
 * inside either function become return codes.
 */
#include "framework/UGnConsecutivos.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"

#include <QString>

namespace
{

// Asked on its own because kSqlNumero returns no row both for a missing document and for one
// without a number; this lookup lets the reader answer -1 for the first and 0 for the second.
const QString kSqlConLine = QStringLiteral(
    "select con_line from gn_docum where cod_empr = :cod_empr and cod_docu = :cod_docu");

// The document's consecutive joined with its kind: a permanent number, or
// the counter of the year or of the month.
const QString kSqlNumero =
    QStringLiteral("select c.num_cons, 0 as max_cons"
                   " from gn_conse c, gn_docum d"
                   " where d.cod_empr = :cod_empr and d.cod_docu = :cod_docu and d.con_line = 'S'"
                   " and c.cod_empr = d.cod_empr and c.cod_cons = d.cod_cons and c.per_cons = 'P'"
                   " union "
                   "select p.num_cons, p.max_cons"
                   " from gn_conse c, gn_docum d, gn_perco p"
                   " where d.cod_empr = :cod_empr and d.cod_docu = :cod_docu and d.con_line = 'S'"
                   " and c.cod_empr = d.cod_empr and c.cod_cons = d.cod_cons and c.per_cons = 'A'"
                   " and p.cod_empr = c.cod_empr and p.cod_cons = c.cod_cons"
                   " and p.ano_peri = :ano_peri and p.mes_peri = 0"
                   " union "
                   "select p.num_cons, p.max_cons"
                   " from gn_conse c, gn_docum d, gn_perco p"
                   " where d.cod_empr = :cod_empr and d.cod_docu = :cod_docu and d.con_line = 'S'"
                   " and c.cod_empr = d.cod_empr and c.cod_cons = d.cod_cons and c.per_cons = 'M'"
                   " and p.cod_empr = c.cod_empr and p.cod_cons = c.cod_cons"
                   " and p.ano_peri = :ano_peri and p.mes_peri = :mes_peri");

// The outer join keeps the document's row even when no consecutive matches it, so an empty result
// means that the document itself is missing.
const QString kSqlDocumento =
    QStringLiteral("select d.con_line, d.cod_cons, c.per_cons"
                   " from gn_docum d left outer join gn_conse c"
                   " on c.cod_empr = d.cod_empr and c.cod_cons = d.cod_cons"
                   " where d.cod_empr = :cod_empr and d.cod_docu = :cod_docu");

// A period counter advances only while it is not above its maximum.
const QString kSqlAvanzarAnual =
    QStringLiteral("update gn_perco set num_cons = num_cons + 1"
                   " where cod_empr = :cod_empr and cod_cons = :cod_cons"
                   " and ano_peri = :ano_peri and mes_peri = 0"
                   " and (max_cons = 0 or num_cons <= max_cons)");

// With max_cons 10, a num_cons of 10 still matches and becomes 11. At 11 the row no longer
// matches, and the reader answers -2 because 11 is above 10.
const QString kSqlAvanzarMensual =
    QStringLiteral("update gn_perco set num_cons = num_cons + 1"
                   " where cod_empr = :cod_empr and cod_cons = :cod_cons"
                   " and ano_peri = :ano_peri and mes_peri = :mes_peri"
                   " and (max_cons = 0 or num_cons <= max_cons)");

// Permanent numbers have no maximum to check here; the reader's query supplies max_cons 0 for them
// to match.
const QString kSqlAvanzarPermanente =
    QStringLiteral("update gn_conse set num_cons = num_cons + 1"
                   " where cod_empr = :cod_empr and cod_cons = :cod_cons");

// Gives the shared data set a statement and its parameters, and closes it
// again when the reading is done, also on an error.
class TSentenciaTemporal
{
public:
    TSentenciaTemporal(db::ClientDataSet &pCds, const QString &pStSql) : FCds(pCds)
    {
        // The data set may still be open on an earlier statement, so it is closed before its text
        // changes. Clearing the parameters keeps those of the previous statement from being bound
        // to this one.
        FCds.close();
        FCds.setCommandText(pStSql);
        FCds.params().clear();
    }
    ~TSentenciaTemporal() { FCds.close(); }
    // A copy's destructor would close the data set while the first object was still reading from
    // it.
    TSentenciaTemporal(const TSentenciaTemporal &) = delete;
    TSentenciaTemporal &operator=(const TSentenciaTemporal &) = delete;

    TSentenciaTemporal &Parametro(const char *pNombre, qint16 pValor)
    {
        FCds.params()
            .createParam(db::FieldType::SmallInt, QLatin1String(pNombre))
            .setAsSmallInt(pValor);
        return *this;
    }
    // The parameters of the document and of the period of a date.
    TSentenciaTemporal &Documento(qint16 pEmpresa, int pDocumento)
    {
        // The document code is bound as a 16-bit value, so it has to lie between -32768 and 32767.
        return Parametro("cod_empr", pEmpresa).Parametro("cod_docu", qint16(pDocumento));
    }
    TSentenciaTemporal &Periodo(rtl::DateTime pFecha, bool pBoConMes)
    {
        Parametro("ano_peri", qint16(pFecha.year()));
        // The yearly update fixes mes_peri = 0 in its own text and has no placeholder for the
        // month. For 15 March 2024 the year 2024 is bound, and the month 3 only on request.
        return pBoConMes ? Parametro("mes_peri", qint16(pFecha.month())) : *this;
    }

    db::ClientDataSet &Abrir()
    {
        // The returned data set is readable only while this object lives, since the destructor
        // closes it; copy out what is needed later.
        FCds.open();
        return FCds;
    }
    void Ejecutar() { FCds.execute(); }

private:
    db::ClientDataSet &FCds;
};

QString texto(const db::ClientDataSet &pCds, const char *pCampo)
{
    // Trimming lets a padded column value such as "S  " compare equal to the one-letter code.
    return pCds.fieldByName(QLatin1String(pCampo))->asString().trimmed();
}

} // namespace

int Leer_Consecutivo(db::ClientDataSet &CdsTemporal, qint16 Empresa, int Documento,
                     rtl::DateTime Fecha)
{
    try {
        {
            TSentenciaTemporal documento(CdsTemporal, kSqlConLine);
            const db::ClientDataSet &cds = documento.Documento(Empresa, Documento).Abrir();
            if (cds.isEmpty())
                return -1;
            // Only "N" ends here. Another value, a blank for instance, goes on to kSqlNumero,
            // whose con_line = 'S' condition finds nothing, and the result is -3.
            if (texto(cds, "con_line") == u"N")
                return 0;
        }
        TSentenciaTemporal numero(CdsTemporal, kSqlNumero);
        const db::ClientDataSet &cds =
            numero.Documento(Empresa, Documento).Periodo(Fecha, true).Abrir();
        if (cds.isEmpty())
            return -3;
        const int numCons = cds.fieldByName(QStringLiteral("num_cons"))->asInteger();
        const int maxCons = cds.fieldByName(QStringLiteral("max_cons"))->asInteger();
        // With a maximum of 100, the number 100 is still handed out and 101 gives -2; a maximum of
        // 0 lets any number through.
        if (maxCons == 0 || numCons <= maxCons)
            return numCons;
        return -2;
    } catch (...) {
        return -1;
    }
}

int Actualizar_Consecutivo(db::ClientDataSet &CdsTemporal, qint16 Empresa, int Documento,
                           rtl::DateTime Fecha)
{
    try {
        // These are copied out of the row because the data set is closed at the end of the block
        // and then reused for the update.
        QString conLine;
        QString perCons;
        qint16 codCons = 0;
        {
            TSentenciaTemporal documento(CdsTemporal, kSqlDocumento);
            const db::ClientDataSet &cds = documento.Documento(Empresa, Documento).Abrir();
            if (cds.isEmpty())
                return 0;
            conLine = texto(cds, "con_line");
            // Only the first letter counts, in either case: "m" and "Mensual" both select the
            // monthly counter.
            perCons = texto(cds, "per_cons").left(1).toUpper();
            codCons = qint16(cds.fieldByName(QStringLiteral("cod_cons"))->asInteger());
        }
        if (conLine != u"S")
            return 1;

        // The statement is chosen before the data set is touched again, so an unknown kind returns
        // 0 with no update run.
        const QString *sentencia = nullptr;
        if (perCons == u"A")
            sentencia = &kSqlAvanzarAnual;
        else if (perCons == u"M")
            sentencia = &kSqlAvanzarMensual;
        else if (perCons == u"P")
            sentencia = &kSqlAvanzarPermanente;
        else
            return 0;

        TSentenciaTemporal avance(CdsTemporal, *sentencia);
        avance.Parametro("cod_empr", Empresa).Parametro("cod_cons", codCons);
        if (perCons != u"P")
            avance.Periodo(Fecha, perCons == u"M");
        avance.Ejecutar();
        return 1;
    } catch (...) {
        return 0;
    }
}
