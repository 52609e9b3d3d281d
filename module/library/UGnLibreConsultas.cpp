// Re-running parameterised data sets only when their parameters change.
#include "library/UGnLibre.h"

#include "data/USQuery.h"

#include "db/ClientDataSet.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace
{

// Closes, binds and reopens a data set when the values asked for differ from those its parameters
// hold, and otherwise only moves it back to its first row. The ReConsultar overloads all end in
// ReConsultarDataSet, which lets DebeReConsultar decide whether to run and Asignar bind the values
// by position. The parameters are the only record of the previous run, so changing them elsewhere
// changes what counts as different. An empty or null value is not bound, yet it forces a new run.
bool EsVacioONulo(const rtl::Variant &pVaValor)
{
    return rtl::varIsEmptyOrNull(pVaValor);
}

// Values of different kinds (a text against a number) differ.
bool Difiere(const rtl::Variant &pVaValor, const db::Param &pPrm)
{
    try {
        return !(pVaValor == pPrm.value());
    } catch (const rtl::Exception &) {
        return true;
    }
}

// An open set is kept only when at least one value is given, none is empty or null, and those with
// a parameter at their position equal it. With parameters holding 5 and 8, the values {5, 8} keep
// the rows and {5, 9} run the query again.
bool DebeReConsultar(const db::DataSet &pDataSet, const db::Params &pParams,
                     const QList<rtl::Variant> &pArValores, bool pBoForzar)
{
    if (pBoForzar || !pDataSet.active() || pArValores.isEmpty())
        return true;
    for (int i = 0; i < pArValores.size(); ++i) {
        const rtl::Variant &lVaValor = pArValores.at(i);
        if (EsVacioONulo(lVaValor) || (i < pParams.count() && Difiere(lVaValor, pParams.at(i))))
            return true;
    }
    return false;
}

// A value whose parameter declares no type it goes by: by the value's own.
void AsignarPorTipoDelValor(db::Param &pPrm, const rtl::Variant &pVaValor)
{
    switch (pVaValor.type()) {
    case rtl::VarType::SmallInt:
        pPrm.setAsSmallInt(pVaValor.toInt16());
        break;
    case rtl::VarType::Integer:
    case rtl::VarType::ShortInt:
    case rtl::VarType::Byte:
    case rtl::VarType::Word:
    case rtl::VarType::LongWord:
    case rtl::VarType::UInt64:
        pPrm.setAsInteger(pVaValor.toInt());
        break;
    case rtl::VarType::Single:
    case rtl::VarType::Double:
    case rtl::VarType::Currency:
        pPrm.setAsFloat(pVaValor.toDouble());
        break;
    case rtl::VarType::Date:
        pPrm.setAsDateTime(pVaValor.toDateTime());
        break;
    case rtl::VarType::String:
        pPrm.setAsString(pVaValor.toString());
        break;
    default:
        pPrm.setValue(pVaValor);
        break;
    }
}

// The declared type of the parameter picks the conversion, whatever kind the value has: a number
// for a String parameter is bound as its text.
void Asignar(db::Param &pPrm, const rtl::Variant &pVaValor)
{
    switch (pPrm.dataType()) {
    case db::FieldType::String:
    case db::FieldType::WideString:
    case db::FieldType::Memo:
    case db::FieldType::WideMemo:
        pPrm.setAsString(pVaValor.toString());
        break;
    case db::FieldType::SmallInt:
        pPrm.setAsSmallInt(pVaValor.toInt16());
        break;
    case db::FieldType::Integer:
    case db::FieldType::Word:
    case db::FieldType::LongWord:
    case db::FieldType::ShortInt:
    case db::FieldType::Byte:
        pPrm.setAsInteger(pVaValor.toInt());
        break;
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::Single:
        pPrm.setAsFloat(pVaValor.toDouble());
        break;
    case db::FieldType::Date:
        pPrm.setAsDate(pVaValor.toDateTime());
        break;
    case db::FieldType::DateTime:
        pPrm.setAsDateTime(pVaValor.toDateTime());
        break;
    default:
        AsignarPorTipoDelValor(pPrm, pVaValor);
        break;
    }
}

} // namespace

void TDtmGnLibre::ReConsultarDataSet(db::DataSet &pDataSet, db::Params &pParams,
                                     const QList<rtl::Variant> &pArValores, bool pBoForzar)
{
    if (DebeReConsultar(pDataSet, pParams, pArValores, pBoForzar)) {
        // Closing comes before binding, so when a conversion or the check below raises, the set
        // stays closed and the next call runs the query again.
        pDataSet.close();
        // Values without a parameter of their position are left out.
        for (int i = 0; i < pArValores.size() && i < pParams.count(); ++i)
            if (!EsVacioONulo(pArValores.at(i)))
                Asignar(pParams[i], pArValores.at(i));
        // A skipped value leaves its parameter as it was: content bound in an earlier run passes
        // this check, and only input parameters still null raise. The message counts positions
        // from 1.
        for (int i = 0; i < pParams.count(); ++i)
            if (pParams.at(i).isInput() && pParams.at(i).isNull())
                throw rtl::Exception(rtl::format(
                    QStringLiteral("No se ha asignado el parámetro %d de la consulta %s"),
                    {i + 1, pDataSet.objectName()}));
        pDataSet.open();
    }
    // Reached without a new run too, so the cursor ends on the first row either way.
    if (pDataSet.active() && !pDataSet.isEmpty())
        pDataSet.first();
}

void TDtmGnLibre::ReConsultar(db::ClientDataSet *pCds, const QList<rtl::Variant> &pArValores)
{
    ReConsultarDataSet(*pCds, pCds->params(), pArValores, false);
}

void TDtmGnLibre::ReConsultar(SQuery *pQry, const QList<rtl::Variant> &pArValores)
{
    ReConsultarDataSet(*pQry, pQry->params(), pArValores, false);
}

void TDtmGnLibre::ReConsultar(db::ClientDataSet *pCds, const QList<rtl::Variant> &pArValores,
                              bool pBoForzar)
{
    ReConsultarDataSet(*pCds, pCds->params(), pArValores, pBoForzar);
}

void TDtmGnLibre::ReConsultar(SQuery *pQry, const QList<rtl::Variant> &pArValores, bool pBoForzar)
{
    ReConsultarDataSet(*pQry, pQry->params(), pArValores, pBoForzar);
}
