// Calendar parts, month bounds, adding to dates and counting days on the
// actual and the commercial (360-day) calendar.

#include "library/UGnLibre.h"
#include "library/UGnLibreAuxiliar.h"

#include "rtl/Exception.h"

#include <cmath>

namespace
{

const QString kUnidadInvalida =
    QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha");

struct FechaPartes {
    quint16 ano;
    quint16 mes;
    quint16 dia;
};

FechaPartes partes(rtl::DateTime pDtFecha)
{
    int ano = 0, mes = 0, dia = 0;
    pDtFecha.decodeDate(ano, mes, dia);
    return {quint16(ano), quint16(mes), quint16(dia)};
}

// Dates count in days, so adding a whole number moves the date and keeps its time of day; a
// negative pInDias goes back.
rtl::DateTime masDias(rtl::DateTime pDtFecha, int pInDias)
{
    return rtl::DateTime(pDtFecha.value() + pInDias);
}

// True on the last day of a February.
bool esFinDeFebrero(rtl::DateTime pDtFecha)
{
    const FechaPartes fecha = partes(pDtFecha);
    // Looking at the next day finds the end of the month without a leap-year test here: 28
    // February 2023 is followed by 1 March, 28 February 2024 by the 29th.
    return fecha.mes == 2 && partes(masDias(pDtFecha, 1)).mes == 3;
}

bool esBisiesto(quint16 pWoAno)
{
    return pWoAno % 4 == 0;
}

// A commercial month ends on day 30: the last day of February and day 31
// count as 30.
void limiteFinComercial(FechaPartes &pFecha)
{
    if (pFecha.mes == 2) {
        if (pFecha.dia == (esBisiesto(pFecha.ano) ? 29 : 28))
            pFecha.dia = 30;
    } else if (pFecha.dia == 31) {
        pFecha.dia = 30;
    }
}

// February is left alone here, unlike in the end limit: day 31 becomes 30, but a start on 28
// February stays 28.
void limiteInicioComercial(FechaPartes &pFecha)
{
    if (pFecha.dia == 31)
        pFecha.dia = 30;
}

// Days from start to end on the 360-day calendar, in 16 bits. From the last
// day of one February to the day before the last of another the end is moved
// to its month's end and the count excludes it. Otherwise both ends count; the
// start is kept as it is in February unless pBoConsolidado, which adjusts it
// as a start day in every month.
qint16 diasComerciales(rtl::DateTime pDtIni, rtl::DateTime pDtFin, bool pBoConsolidado)
{
    FechaPartes ini = partes(pDtIni);
    FechaPartes fin = partes(pDtFin);
    // From 28 February 2023 to 27 February 2025, the day after the end closes a February. The end
    // day goes to 28 and then to 30, the start also becomes 30 when not consolidated, and the
    // count is 2 * 360 = 720.
    const bool deFinAFinDeFebrero = esFinDeFebrero(pDtIni) && esFinDeFebrero(masDias(pDtFin, 1));
    if (deFinAFinDeFebrero)
        ++fin.dia;
    // Outside February both limits do the same, 31 to 30. The two modes therefore differ just in
    // the February to February case, where the consolidated one keeps the start's real day.
    if (pBoConsolidado)
        limiteInicioComercial(ini);
    else if (deFinAFinDeFebrero || ini.mes != 2)
        limiteFinComercial(ini);
    limiteFinComercial(fin);
    // From 15 January to 31 March 2023 the end day becomes 30, so the sum is 0 + 60 + 15, plus 1
    // for counting both ends: 76.
    return qint16((fin.ano - ini.ano) * 360 + (fin.mes - ini.mes) * 30 + (fin.dia - ini.dia) +
                  (deFinAFinDeFebrero ? 0 : 1));
}

QChar primeraLetra(const QString &pSt)
{
    // Empty text gives the null character, which matches no calendar letter, so the day counts
    // return 0 for it.
    return pSt.isEmpty() ? QChar() : pSt.front();
}

} // namespace

quint16 TDtmGnLibre::Year(rtl::DateTime pTDFecha) const
{
    return partes(pTDFecha).ano;
}

quint16 TDtmGnLibre::Month(rtl::DateTime pTDFecha) const
{
    return partes(pTDFecha).mes;
}

quint16 TDtmGnLibre::Day(rtl::DateTime pTDFecha) const
{
    return partes(pTDFecha).dia;
}

rtl::DateTime TDtmGnLibre::EneroPrimero(rtl::DateTime pDTFecha) const
{
    return rtl::DateTime::encodeDate(Year(pDTFecha), 1, 1);
}

rtl::DateTime TDtmGnLibre::DiciembreUltimo(rtl::DateTime pDTFecha) const
{
    return rtl::DateTime::encodeDate(Year(pDTFecha), 12, 31);
}

rtl::DateTime TDtmGnLibre::PrimerDiaDelMes(rtl::DateTime pDTFecha) const
{
    const FechaPartes fecha = partes(pDTFecha);
    return rtl::DateTime::encodeDate(fecha.ano, fecha.mes, 1);
}

// In December the added month is carried to 1 January of the next year, and one day less gives 31
// December.
rtl::DateTime TDtmGnLibre::UltimoDiaDelMes(rtl::DateTime pDTFecha) const
{
    // From the first of the month: a day the next month lacks (31 January
    // into February of a century year) must not decide the result.
    return masDias(SumaAFecha(1, u'm', PrimerDiaDelMes(pDTFecha), false), -1);
}

bool TDtmGnLibre::EsBisiesto(quint16 Year) const
{
    return esBisiesto(Year);
}

// Accepts months outside 1 to 12 and carries them into the year: month 14 of 2023 is February
// 2024, month 0 is December 2022. Other days than the ones cut below reach encodeDate unchanged.
rtl::DateTime TDtmGnLibre::EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) const
{
    while (pSmMes > 12) {
        pSmMes -= 12;
        ++pSmAno;
    }
    while (pSmMes < 1) {
        pSmMes += 12;
        --pSmAno;
    }
    // The day is cut after the year is settled, because the year decides between 28 and 29.
    if (pSmMes == 2) {
        if (pSmDia >= 29 && pSmDia <= 31)
            pSmDia = esBisiesto(quint16(pSmAno)) ? 29 : 28;
    } else if (pSmDia == 31 && (pSmMes == 4 || pSmMes == 6 || pSmMes == 9 || pSmMes == 11)) {
        pSmDia = 30;
    }
    return rtl::DateTime::encodeDate(pSmAno, pSmMes, pSmDia);
}

rtl::DateTime TDtmGnLibre::SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, rtl::DateTime pTDFecha,
                                      bool pBoAjusteUnDia) const
{
    // The extra day goes in before the unit: 31 January 2023 plus one month is 28 February, but
    // with the adjustment it starts from 1 February and gives 1 March.
    if (pBoAjusteUnDia)
        pTDFecha = masDias(pTDFecha, 1);
    const FechaPartes fecha = partes(pTDFecha);
    // Years and months rebuild the date from its parts, so the time of day is lost and the day is
    // cut to the target month. Days and weeks move the value itself and keep the time.
    switch (mayusculaAscii(pChUnidad).unicode()) {
    case u'A':
    case u'Y':
        return EncodeDateC(qint16(fecha.ano + pSmCantidad), qint16(fecha.mes), qint16(fecha.dia));
    case u'M':
        return EncodeDateC(qint16(fecha.ano), qint16(fecha.mes + pSmCantidad), qint16(fecha.dia));
    case u'D':
        return masDias(pTDFecha, pSmCantidad);
    case u'S':
        return masDias(pTDFecha, 7 * pSmCantidad);
    default:
        throw rtl::Exception(kUnidadInvalida);
    }
}

rtl::DateTime TDtmGnLibre::SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad,
                                            rtl::DateTime pTDFecha, bool pBoAjusteUnDia,
                                            QChar pChTipoCalen) const
{
    if (pChTipoCalen != u'C' || mayusculaAscii(pChUnidad) != u'D')
        return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
    if (pBoAjusteUnDia)
        pTDFecha = masDias(pTDFecha, 1);
    const rtl::DateTime hasta = masDias(pTDFecha, pSmCantidad);
    int dias31 = 0;
    // Each 31st from start to end, both included, adds a day, since the commercial calendar does
    // not count it: 30 January 2023 plus 5 days reaches 4 February, passes one 31st and ends on 5
    // February. With a negative amount the loop does not run.
    for (rtl::DateTime dia = pTDFecha; dia.value() <= hasta.value(); dia = masDias(dia, 1)) {
        if (Day(dia) == 31)
            ++dias31;
    }
    return masDias(hasta, dias31);
}

// Just the day can change; the year and month are read to find the end of February and go back as
// they came.
void TDtmGnLibre::ValidarLimFecCalCom(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const
{
    FechaPartes fecha{pWoYear, pWoMonth, pWoDay};
    limiteFinComercial(fecha);
    pWoDay = fecha.dia;
}

void TDtmGnLibre::ValidarLimFecCalComInic(quint16 &pWoYear, quint16 &pWoMonth,
                                          quint16 &pWoDay) const
{
    FechaPartes fecha{pWoYear, pWoMonth, pWoDay};
    limiteInicioComercial(fecha);
    pWoDay = fecha.dia;
}

qint16 TDtmGnLibre::DiasEntre(rtl::DateTime pDTFechaIni, rtl::DateTime pDTFechaFin,
                              const QString &pStTipoDeCalentario) const
{
    switch (primeraLetra(pStTipoDeCalentario).unicode()) {
    case u'A': {
        // The time of day is dropped and the order of the dates does not matter: 1 to 31 January
        // gives 31 either way, and the same day gives 1.
        const double dias =
            std::abs(pDTFechaFin.datePart().value() - pDTFechaIni.datePart().value());
        return qint16(qint64(dias) + 1);
    }
    case u'C':
        return diasComerciales(pDTFechaIni, pDTFechaFin, false);
    default:
        return 0;
    }
}

qint16 TDtmGnLibre::DiasEntreConsol(rtl::DateTime pDTFechaIni, rtl::DateTime pDTFechaFin,
                                    const QString &pStTipoDeCalentario) const
{
    switch (primeraLetra(pStTipoDeCalentario).unicode()) {
    case u'A':
        // Here the sign and the time of day count: 10 January back to 5 January gives -4, and
        // 18:00 to 06:00 of the next day gives 1.5, cut to 1, where DiasEntre gives 2.
        return qint16(qint64(std::trunc(pDTFechaFin.value() - pDTFechaIni.value() + 1)));
    case u'C':
        return diasComerciales(pDTFechaIni, pDTFechaFin, true);
    default:
        return 0;
    }
}

QString TDtmGnLibre::NombreMes(qint16 pSmMes, QChar pChTipo) const
{
    static const char *const kNombres[12] = {"ENERO",      "FEBRERO", "MARZO",     "ABRIL",
                                             "MAYO",       "JUNIO",   "JULIO",     "AGOSTO",
                                             "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    // A month outside 1 to 12 gives an empty string instead of reading past the table; a type
    // other than C gives three letters, such as SEP.
    if (pSmMes < 1 || pSmMes > 12)
        return QString();
    const QString nombre = QString::fromLatin1(kNombres[pSmMes - 1]);
    return pChTipo == u'C' ? nombre : nombre.left(3);
}
