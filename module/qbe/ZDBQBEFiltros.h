#pragma once
// The extra filters of the selection button: employee status letters and the
// values entered against contract (NM_CONTR) and personal-data (BI_EMPLE)
// columns, and the conditions they become.

#include <QString>

#include <array>

// How a filter value becomes a condition.
enum class TClaseFiltro {
    Like,   // case-insensitive LIKE of the quoted value
    Numero, // "=value", or the value after the column when it carries its own operator
    Fecha,  // as Numero, but a value starting with a digit is quoted
};

struct TDefinicionFiltro {
    const char *Etiqueta; // UTF-8 label of the dialog's filter grid row
    const char *Columna;
    TClaseFiltro Clase;
};

inline constexpr int kFiltrosContrato = 20;
inline constexpr int kFiltrosEmpleado = 8;

// In the order of the dialog's grid rows.
extern const std::array<TDefinicionFiltro, kFiltrosContrato> gArFiltrosContrato;
extern const std::array<TDefinicionFiltro, kFiltrosEmpleado> gArFiltrosEmpleado;

struct TIndicadorEstado {
    char Letra;
    const char *Etiqueta;
};
// A "Activos", I "Inactivos", P "Pensionados", J "Jubilados", B "Beneficiarios".
extern const std::array<TIndicadorEstado, 5> gArIndicadoresEstado;

// The filter state the button keeps between uses and hands to the dialog.
struct TFiltrosAdicionales {
    QString FStValorIndicador; // status letters, a subset of A, I, P, J, B
    bool FBoFiltroAdicionalContr = false;
    bool FBoFiltroAdicionalEmple = false;

    QString FCodCarg, FCodCcos, FCodCenp, FCodArea, FCodGpro, FCodTnom, FTipCont, FTipSala,
        FForPago, FCodArbo, FIdeArbo, FCodNiv1, FCodNiv2, FCodNiv3, FCodNiv4, FCodNiv5, FCodNiv6,
        FCodNiv7, FRmtNive, FFecCont;
    QString FNomEmpl, FApeEmpl, FTipDocu, FCodInte, FSexEmpl, FNaciona, FFecNaci, FEstCivi;

    // The values in the order of gArFiltrosContrato / gArFiltrosEmpleado.
    std::array<QString *, kFiltrosContrato> Contrato();
    std::array<const QString *, kFiltrosContrato> Contrato() const;
    std::array<QString *, kFiltrosEmpleado> Empleado();
    std::array<const QString *, kFiltrosEmpleado> Empleado() const;

    // Some value of the group is not blank.
    bool HayValorContrato() const;
    bool HayValorEmpleado() const;
    // The contract join is wanted: contract filters with a value, or a status.
    bool FiltraContrato() const;
    // The personal-data join is wanted: personal-data filters with a value.
    bool FiltraEmpleado() const;
    // Any extra filter is in force (the button then applies with joins).
    bool EnUso() const;
};

// Appends " AND (condition)" for one filter value to pStJoin; an empty value,
// or one that would reach past the condition's parentheses, adds nothing.
// The column's kind decides the condition's form.
void AgregarFiltro(const QString &pStTabla, QString &pStJoin, const QString &pStCampo,
                   const QString &pStValor);

// The status letters present, in the order A, I, P, J, B, as an SQL list:
// ('A','P'). Empty when there is none.
QString ListaIndicadoresEstado(const QString &pStValorIndicador);
