/*
 * Adds up the control totals of an export run, counting a line only once the file is known to hold
 * it. LineaEscrita queues each movement, and LineasEnArchivo, told how many lines the file has,
 * passes the oldest ones to Contar. Iniciar must come first, since it clears everything and sets
 * the decimal separator with which amounts are read.
 */
#include "export/TotalesControl.h"

void TTotalesControl::Iniciar(QChar pChSeparadorDecimal)
{
    *this = TTotalesControl();
    FChSeparador = pChSeparadorDecimal;
}

void TTotalesControl::LineaEscrita(TMovimientoExportado pMovimiento)
{
    FPendientes.push_back(std::move(pMovimiento));
}

void TTotalesControl::LineasEnArchivo(qint64 pInLineas)
{
    // Fewer lines than already counted: the sums are not taken back line by line, everything is
    // cleared, waiting movements included.
    if (pInLineas < FInLineasEscritas) {
        LimpiarLineas();
        return;
    }
    // With 3 lines counted, 4 waiting and 5 in the file, two are counted and two go on waiting.
    while (FInLineasEscritas < pInLineas && !FPendientes.empty()) {
        Contar(FPendientes.front());
        FPendientes.pop_front();
    }
}

void TTotalesControl::LimpiarLineas()
{
    FInLineasEscritas = 0;
    FTotales = {};
    FDiferencia = {};
    FFilasSinNaturaleza.clear();
    FFilasSinSumar.clear();
    FInFilasConTextoAjustado = 0;
    FFilasAjustadasListadas.clear();
    FPorCuenta.clear();
    FPendientes.clear();
}

void TTotalesControl::Contar(const TMovimientoExportado &pMovimiento)
{
    ++FInLineasEscritas;
    // Every adjusted row is counted, but only the first kInFilasAjustadasListadas are kept for
    // listing.
    if (!pMovimiento.ajustes.isEmpty() && ++FInFilasConTextoAjustado <= kInFilasAjustadasListadas)
        FFilasAjustadasListadas.append(pMovimiento);
    TTotalCuenta &lCuenta = FPorCuenta[{pMovimiento.unidad, pMovimiento.cuenta}];
    ++lCuenta.lineas;
    const bool lBoDebito = pMovimiento.naturaleza == u"D";
    if (!lBoDebito && pMovimiento.naturaleza != u"C") {
        FFilasSinNaturaleza.append(pMovimiento);
        return;
    }
    const auto lImporte = TImporteExacto::DesdeTexto(pMovimiento.valor, FChSeparador);
    // Every sum the row enters changes, or none does.
    TImporteExacto lTotal = lBoDebito ? FTotales.debito : FTotales.credito;
    TImporteExacto lDeCuenta = lBoDebito ? lCuenta.debito : lCuenta.credito;
    TImporteExacto lDiferencia = FDiferencia;
    // Debits add to the difference and credits subtract: a debit of 100 and a credit of 40 leave
    // 60. The sums are tried on copies, so a failure at any step leaves the totals untouched.
    if (!lImporte || !lTotal.Sumar(*lImporte) || !lDeCuenta.Sumar(*lImporte) ||
        !(lBoDebito ? lDiferencia.Sumar(*lImporte) : lDiferencia.Restar(*lImporte))) {
        FFilasSinSumar.append(pMovimiento);
        return;
    }
    (lBoDebito ? FTotales.debito : FTotales.credito) = lTotal;
    (lBoDebito ? lCuenta.debito : lCuenta.credito) = lDeCuenta;
    FDiferencia = lDiferencia;
}

bool TTotalesControl::Cuadra() const
{
    return CuadreComprobado() && FDiferencia.EsCero() && FFilasSinSumar.isEmpty();
}

QString TTotalesControl::TextoCuadre() const
{
    // Asked first because Cuadra is also false when the balance was not checked.
    if (!CuadreComprobado())
        return QStringLiteral("No se comprobó si la contabilización cuadra: el archivo quedó "
                              "incompleto");
    return Cuadra() ? QStringLiteral("La contabilización cuadra")
                    : QStringLiteral("La contabilización no cuadra");
}
