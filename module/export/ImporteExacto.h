#pragma once
// An amount held exactly in decimal: a 128-bit integer of units and the
// number of decimals they carry. Built from the amount's text as the export
// line shows it, so the sums of the control totals are the sums of what the
// file says, never of binary floating-point values.

#include <QChar>
#include <QString>

#include <optional>

class TImporteExacto
{
public:
    TImporteExacto() = default;

    // The text "[-]digits[<separator>digits][E[+|-]digits]"; nothing when it
    // is no finite number or its exact value does not fit.
    static std::optional<TImporteExacto> DesdeTexto(const QString &pStTexto,
                                                    QChar pChSeparadorDecimal);

    // Adds (subtracts) pImporte; false, leaving this amount as it was, when
    // the exact result does not fit.
    bool Sumar(const TImporteExacto &pImporte);
    bool Restar(const TImporteExacto &pImporte);

    bool EsCero() const { return FUnidades == 0; }
    // The shortest exact text: no exponent, no grouping, no trailing zeros
    // after the separator ("1234,5", "-0,07", "1500").
    QString Texto(QChar pChSeparadorDecimal) const;

    friend bool operator==(const TImporteExacto &pA, const TImporteExacto &pB)
    {
        return pA.FUnidades == pB.FUnidades && pA.FDecimales == pB.FDecimales;
    }

private:
    TImporteExacto(__int128 pUnidades, int pDecimales);
    void Normalizar();

    __int128 FUnidades = 0; // the value times 10^FDecimales
    int FDecimales = 0;     // kept as small as the value allows
};
