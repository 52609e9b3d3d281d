// Stopwatch slots, elapsed-time text and adding to times of day.

#include "library/UGnLibre.h"
#include "library/UGnLibreAuxiliar.h"

#include "rtl/Exception.h"

#include <cmath>

namespace
{

constexpr qint64 kMsPorDia = 86400000;
constexpr qint64 kMsPorHora = 3600000;
constexpr qint64 kMsPorMinuto = 60000;
constexpr qint64 kMsPorSegundo = 1000;

rtl::DateTime &ranura(quint8 pByCronometro)
{
    // Slot numbers outside 1 to 5 would reach past the table.
    if (pByCronometro < 1 || pByCronometro > int(gArCronometros.size()))
        throw rtl::Exception(
            QStringLiteral("Cronómetro %1 inválido para la función Cronometro").arg(pByCronometro));
    return gArCronometros[pByCronometro - 1];
}

} // namespace

rtl::DateTime TDtmGnLibre::Cronometro(quint8 pByCronometro, QChar pChAccion)
{
    rtl::DateTime &inicio = ranura(pByCronometro);
    if (pChAccion == u'I') {
        inicio = rtl::DateTime::now();
        return inicio;
    }
    if (pChAccion == u'R')
        return rtl::DateTime(rtl::DateTime::now().value() - inicio.value());
    throw rtl::Exception(QStringLiteral("Accion inválida para la función Cronometro"));
}

void TDtmGnLibre::IniciarCronometro(quint8 pByCronometro)
{
    Cronometro(pByCronometro, u'I');
}

rtl::DateTime TDtmGnLibre::GetTiempoCronometro(quint8 pByCronometro)
{
    return Cronometro(pByCronometro, u'R');
}

QString TDtmGnLibre::TimeEllapsed(rtl::DateTime pDtHorInic, rtl::DateTime pDtHorFina) const
{
    // Rounded to the millisecond, the date-time's own precision: truncating the
    // product would turn 3 s into 2.999 s and show one second less.
    qint64 ms = std::llround((pDtHorFina.value() - pDtHorInic.value()) * kMsPorDia);
    const qint64 dias = ms / kMsPorDia;
    ms -= dias * kMsPorDia;
    const qint64 horas = ms / kMsPorHora;
    ms -= horas * kMsPorHora;
    const qint64 minutos = ms / kMsPorMinuto;
    ms -= minutos * kMsPorMinuto;
    const qint64 segundos = ms / kMsPorSegundo;
    return QStringLiteral("%1D:%2H:%3M:%4S.").arg(dias).arg(horas).arg(minutos).arg(segundos);
}

rtl::DateTime TDtmGnLibre::SumaATiempo(qint16 pSmCantidad, QChar pChUnidad,
                                       rtl::DateTime pTDTiempo) const
{
    int horas = 0, minutos = 0, segundos = 0, milisegundos = 0;
    pTDTiempo.decodeTime(horas, minutos, segundos, milisegundos);
    switch (mayusculaAscii(pChUnidad).unicode()) {
    case u'H':
        horas += pSmCantidad;
        break;
    case u'M':
        minutos += pSmCantidad;
        break;
    case u'S':
        segundos += pSmCantidad;
        break;
    case u'L':
        milisegundos += pSmCantidad;
        break;
    default:
        break;
    }
    // Only overflows carry; a part below zero stays negative and fails to
    // encode rather than wrapping into a wrong time.
    if (milisegundos > 999) {
        segundos += milisegundos / 1000;
        milisegundos %= 1000;
    }
    if (segundos > 59) {
        minutos += segundos / 60;
        segundos %= 60;
    }
    if (minutos > 59) {
        horas += minutos / 60;
        minutos %= 60;
    }
    return rtl::DateTime::encodeTime(horas, minutos, segundos, milisegundos);
}
