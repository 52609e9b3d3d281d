#pragma once
// The statements the selection button gives its data set: the company clause
// added to the captured SQL, and the join of the data set's first table with
// the contract and personal-data tables when extra filters are in force.

#include "qbe/ZDBQBEFiltros.h"

#include <QString>

// The company code restricts the rows: not blank and not "0".
bool HayEmpresa(const QString &pStCodEmpr);

// The trimmed company code, checked to be a number before it is written into
// a statement; rtl::ConversionError otherwise.
QString CodigoEmpresaSQL(const QString &pStCodEmpr);

// The company clause of an application without joins, upper-cased:
// " AND " (Tag non-zero) or " WHERE ", then COD_EMPR = code, the column
// qualified by pStTabla when pBoCalificar. Empty without a company.
QString ClausulaEmpresa(const QString &pStCodEmpr, int pInTag, const QString &pStTabla,
                        bool pBoCalificar);

// What the join composition reads from the button.
struct TDatosJoin {
    QString Tabla;           // the first table's name or alias
    QString SQLOrig;         // the captured SQL
    QString CodEmpr;         // company code
    int Tag = 0;             // non-zero: the captured SQL has a WHERE clause
    bool ConNroCont = false; // an offered column is a contract number (NRO_CONT)
    bool ConCodEmpr = false; // the data set has a COD_EMPR field
    TFiltrosAdicionales Filtros;
};

// The join statement, before the host sets its parameters: the first table
// with NM_CONTR and/or BI_EMPLE, the company clause and the join conditions
// with the filter values.
QString SentenciaJoin(const TDatosJoin &pDatos);

// The statement that is opened, from the join statement as the host left it
// and the criterion text: with a contract number among the columns the
// criterion follows the join; otherwise the first table's rows are selected
// whose employees the join statement returns.
QString SentenciaJoinFinal(const TDatosJoin &pDatos, const QString &pStSentencia,
                           const QString &pStConsulta);
