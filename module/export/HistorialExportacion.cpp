/*
 * Asks the application server for its records of export runs, turns the reply into
 * TExportacionRegistrada values and words the warning shown when a date was already exported.
 * ConsultarExportaciones makes the remote call, checks its result and the width of each row, and
 * leaves the reading of the row to DesdeFila, which takes the columns by position. UltimaExportada
 * picks one run out of such a list, and the two text functions at the end describe a run of that
 * kind to the user.
 */
#include "export/HistorialExportacion.h"

#include "export/ImporteExacto.h"

#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Variant.h"
#include "wire/RemoteConnection.h"

#include <QDateTime>
#include <QTimeZone>

namespace
{

// The reply's columns, in this order.
enum Columna {
    Numero,
    Registro,
    Usuario,
    Programa,
    Empresa,
    FechaProceso,
    Inicio,
    Fin,
    Estado,
    Archivo,
    Tamano,
    Sha256,
    Lineas,
    Filas,
    Fallidas,
    SinNaturaleza,
    Debito,
    Credito,
    Diferencia,
    RepiteA,
    // Not a column but their number, 20 as the list stands; it must stay last, because
    // ConsultarExportaciones compares the width of each row with it.
    Columnas
};

// Positions count from 0 whatever the array's lower bound: with bounds 1 to 3, position 2 gives
// element 3 and position 3 gives an empty variant, as does a value that is no array.
rtl::Variant Elemento(const rtl::Variant &pVaArreglo, int pInPosicion)
{
    if (!pVaArreglo.isArray() || pInPosicion > pVaArreglo.arrayHigh() - pVaArreglo.arrayLow())
        return rtl::Variant();
    return pVaArreglo.at(pVaArreglo.arrayLow() + pInPosicion);
}

// Both bounds are inclusive, hence the 1 added. A value that is no array counts 0, so a reply
// without rows ends as an empty list.
int Elementos(const rtl::Variant &pVaArreglo)
{
    return pVaArreglo.isArray() ? pVaArreglo.arrayHigh() - pVaArreglo.arrayLow() + 1 : 0;
}

TExportacionRegistrada DesdeFila(const rtl::Variant &pVaFila)
{
    const auto lTexto = [&](Columna pColumna) {
        return rtl::varToStr(Elemento(pVaFila, pColumna));
    };
    const auto lEntero = [&](Columna pColumna) { return Elemento(pVaFila, pColumna).toInt(); };
    TExportacionRegistrada lRegistro;
    lRegistro.numero = lEntero(Numero);
    lRegistro.registro = lTexto(Registro);
    lRegistro.usuario = lTexto(Usuario);
    lRegistro.programa = lTexto(Programa);
    lRegistro.empresa = qint16(lEntero(Empresa));
    lRegistro.fechaProceso = QDate::fromString(lTexto(FechaProceso), Qt::ISODate);
    lRegistro.inicio = lTexto(Inicio);
    lRegistro.fin = lTexto(Fin);
    lRegistro.estado = lTexto(Estado);
    lRegistro.archivo = lTexto(Archivo);
    lRegistro.tamano = Elemento(pVaFila, Tamano).toInt64();
    lRegistro.sha256 = lTexto(Sha256);
    lRegistro.lineas = lEntero(Lineas);
    lRegistro.filas = lEntero(Filas);
    lRegistro.fallidas = lEntero(Fallidas);
    lRegistro.sinNaturaleza = lEntero(SinNaturaleza);
    lRegistro.debito = lTexto(Debito);
    lRegistro.credito = lTexto(Credito);
    lRegistro.diferencia = lTexto(Diferencia);
    lRegistro.repiteA = lEntero(RepiteA);
    return lRegistro;
}

} // namespace

bool TExportacionRegistrada::Cuadra() const
{
    // A difference whose text cannot be read as an amount counts as not balanced.
    const auto lDiferencia = TImporteExacto::DesdeTexto(diferencia, u'.');
    return lDiferencia && lDiferencia->EsCero();
}

QString TExportacionRegistrada::TextoEstado() const
{
    if (estado == u"C")
        return QStringLiteral("completa");
    if (estado == u"D")
        return QStringLiteral("detenida");
    if (estado == u"A")
        return QStringLiteral("incompleta");
    // Reached by the empty state of older records and by any letter not tested above.
    return QStringLiteral("sin estado");
}

QString TExportacionRegistrada::TextoRegistro() const
{
    // The first 19 characters leave out the milliseconds, which the format does not accept:
    // "2024-03-05 14:07:09.123" is read as "2024-03-05 14:07:09".
    QDateTime lMomento =
        QDateTime::fromString(registro.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The parsed moment is taken as local time. This marks the same clock reading as UTC without
    // shifting it, so that toLocalTime below really converts; without it the server's UTC hour
    // would be shown.
    lMomento.setTimeZone(QTimeZone::utc());
    return rtl::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"),
                               rtl::DateTime::fromQDateTime(lMomento.toLocalTime()));
}

QList<TExportacionRegistrada> ConsultarExportaciones(wire::RemoteConnection &pConexion,
                                                     qint16 pInEmpresa, const QDate &pDtDesde,
                                                     const QDate &pDtHasta,
                                                     const QString &pStSha256)
{
    rtl::Variant lVaSolicitud = rtl::Variant::array(0, 3);
    lVaSolicitud[0] = rtl::Variant(pInEmpresa);
    // An empty text stands for a bound that was not given.
    lVaSolicitud[1] = pDtDesde.isValid() ? pDtDesde.toString(Qt::ISODate) : QString();
    lVaSolicitud[2] = pDtHasta.isValid() ? pDtHasta.toString(Qt::ISODate) : QString();
    lVaSolicitud[3] = pStSha256;
    // The call fills the last two arguments: the rows at 1 and the text of a refusal at 2.
    QList<rtl::Variant> lArgumentos{lVaSolicitud, rtl::Variant(), rtl::Variant(QString())};
    const rtl::Variant lVaResultado =
        pConexion.call(QStringLiteral("ConsultarExportaciones"), lArgumentos);
    if (lVaResultado.isEmpty() || lVaResultado.isNull() || lVaResultado.toInt() != 1)
        throw rtl::Exception(
            QStringLiteral("No se pudo consultar el historial de exportaciones: ") +
            rtl::varToStr(lArgumentos.at(2)));
    QList<TExportacionRegistrada> lRegistros;
    const rtl::Variant &lVaFilas = lArgumentos.at(1);
    for (int i = 0; i < Elementos(lVaFilas); ++i) {
        const rtl::Variant lVaFila = Elemento(lVaFilas, i);
        // Checked before DesdeFila, where a missing column would pass as an empty value and an
        // extra one would go unnoticed.
        if (Elementos(lVaFila) != Columnas)
            throw rtl::Exception(
                QStringLiteral("El servidor respondió un historial de exportaciones ilegible"));
        lRegistros << DesdeFila(lVaFila);
    }
    return lRegistros;
}

const TExportacionRegistrada *UltimaExportada(const QList<TExportacionRegistrada> &pRegistros)
{
    // The list comes oldest first, so the first match from the end is the latest run. The pointer
    // returned refers into pRegistros and lasts no longer than that list stays unchanged.
    for (auto lIt = pRegistros.crbegin(); lIt != pRegistros.crend(); ++lIt)
        if (lIt->Exportada())
            return &*lIt;
    return nullptr;
}

QString TextoYaExportada(const TExportacionRegistrada &pPrevia)
{
    // A single arg call fills every mark in one pass, so a "%1" inside a user or file name is left
    // as it is.
    return QStringLiteral("La fecha %1 ya se exportó el %2 por %3 (archivo %4, %5 líneas, débito "
                          "%6, crédito %7).")
        .arg(rtl::dateToStr(rtl::DateTime::fromQDate(pPrevia.fechaProceso)),
             pPrevia.TextoRegistro(), pPrevia.usuario, pPrevia.archivo,
             QString::number(pPrevia.lineas), pPrevia.debito, pPrevia.credito);
}

QString PreguntaExportarDeNuevo(const TExportacionRegistrada &pPrevia)
{
    return TextoYaExportada(pPrevia) + QStringLiteral(" ¿Desea exportarla de nuevo?");
}
