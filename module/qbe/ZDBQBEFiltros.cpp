/*
 * Turns the extra filters into SQL text. The two definition tables give each filter its label,
 * column and kind, and the accessors return the matching values in the same order, so a caller
 * walks table and values with one index and passes each pair to AgregarFiltro. That function looks
 * the kind up again by column name and appends one parenthesised condition to the join text. The
 * Filtra methods and EnUso read the same state to tell which joins are needed.
 */
#include "qbe/ZDBQBEFiltros.h"

#include "qbe/ZDBQBEGrupo.h"
#include "qbe/ZDBQBETexto.h"

#include <QStringList>

#include <algorithm>

using enum TClaseFiltro;

// Position matters here: Contrato() lists its value pointers in this same order and componerJoin
// pairs the two by index. A row inserted or moved in one list alone would test a value against
// another column.
const std::array<TDefinicionFiltro, kFiltrosContrato> gArFiltrosContrato = {{
    {"Cargo", "COD_CARG", Like},
    {"Centro de Costo", "COD_CCOS", Numero},
    {"Centro de Trabajo", "COD_CENP", Numero},
    {"Area de Riesgo", "COD_AREA", Numero},
    {"Grupo de Prototipos", "COD_GPRO", Numero},
    {"Clase de Nómina", "COD_TNOM", Numero},
    {"Tipo de Contrato", "TIP_CONT", Like},
    {"Tipo de Salario", "TIP_SALA", Like},
    {"Forma de Pago", "FOR_PAGO", Like},
    {"Arbol", "COD_ARBO", Numero},
    {"Identificador de Arbol", "IDE_ARBO", Like},
    {"Código Nivel 1", "COD_NIV1", Numero},
    {"Código Nivel 2", "COD_NIV2", Numero},
    {"Código Nivel 3", "COD_NIV3", Numero},
    {"Código Nivel 4", "COD_NIV4", Numero},
    {"Código Nivel 5", "COD_NIV5", Numero},
    {"Código Nivel 6", "COD_NIV6", Numero},
    {"Código Nivel 7", "COD_NIV7", Numero},
    {"Dependencia", "RMT_NIVE", Numero},
    {"Fecha de Contrato", "FEC_INGR", Fecha},
}};

const std::array<TDefinicionFiltro, kFiltrosEmpleado> gArFiltrosEmpleado = {{
    {"Nombres", "NOM_EMPL", Like},
    {"Apellidos", "APE_EMPL", Like},
    {"Tipo de Documento", "TIP_DOCU", Like},
    {"Código Interno", "COD_INTE", Like},
    {"Sexo", "SEX_EMPL", Like},
    {"Nacionalidad", "NAC_IONA", Like},
    {"Fecha de Nacimiento", "FEC_NACI", Numero},
    {"Estado Civil", "EST_CIVI", Like},
}};

const std::array<TIndicadorEstado, 5> gArIndicadoresEstado = {{
    {'A', "Activos"},
    {'I', "Inactivos"},
    {'P', "Pensionados"},
    {'J', "Jubilados"},
    {'B', "Beneficiarios"},
}};

std::array<QString *, kFiltrosContrato> TFiltrosAdicionales::Contrato()
{
    return {&FCodCarg, &FCodCcos, &FCodCenp, &FCodArea, &FCodGpro, &FCodTnom, &FTipCont,
            &FTipSala, &FForPago, &FCodArbo, &FIdeArbo, &FCodNiv1, &FCodNiv2, &FCodNiv3,
            &FCodNiv4, &FCodNiv5, &FCodNiv6, &FCodNiv7, &FRmtNive, &FFecCont};
}

std::array<const QString *, kFiltrosContrato> TFiltrosAdicionales::Contrato() const
{
    // The cast lets both overloads share a single ordered list. The non-const overload only takes
    // addresses, so nothing is modified, and the copy below makes the pointers const again.
    auto valores = const_cast<TFiltrosAdicionales *>(this)->Contrato();
    std::array<const QString *, kFiltrosContrato> resultado;
    std::copy(valores.begin(), valores.end(), resultado.begin());
    return resultado;
}

std::array<QString *, kFiltrosEmpleado> TFiltrosAdicionales::Empleado()
{
    return {&FNomEmpl, &FApeEmpl, &FTipDocu, &FCodInte, &FSexEmpl, &FNaciona, &FFecNaci, &FEstCivi};
}

std::array<const QString *, kFiltrosEmpleado> TFiltrosAdicionales::Empleado() const
{
    auto valores = const_cast<TFiltrosAdicionales *>(this)->Empleado();
    std::array<const QString *, kFiltrosEmpleado> resultado;
    std::copy(valores.begin(), valores.end(), resultado.begin());
    return resultado;
}

namespace
{

template <std::size_t N> bool hayValor(const std::array<const QString *, N> &valores)
{
    // A value made of blanks alone does not count, so by itself it does not bring in a join.
    return std::any_of(valores.begin(), valores.end(),
                       [](const QString *valor) { return !valor->trimmed().isEmpty(); });
}

TClaseFiltro claseDe(const QString &pStCampo)
{
    const auto buscar = [&](const auto &tabla) -> const TDefinicionFiltro * {
        for (const TDefinicionFiltro &d : tabla) {
            if (pStCampo.compare(QLatin1String(d.Columna), Qt::CaseInsensitive) == 0)
                return &d;
        }
        return nullptr;
    };
    const TDefinicionFiltro *definicion = buscar(gArFiltrosContrato);
    if (!definicion)
        definicion = buscar(gArFiltrosEmpleado);
    // A column found in neither table is treated as Numero, so its value is written without
    // quotes.
    return definicion ? definicion->Clase : Numero;
}

} // namespace

bool TFiltrosAdicionales::HayValorContrato() const
{
    return hayValor(Contrato());
}

bool TFiltrosAdicionales::HayValorEmpleado() const
{
    return hayValor(Empleado());
}

bool TFiltrosAdicionales::FiltraContrato() const
{
    // Contract values count only while their flag is raised. Status letters need no flag: they are
    // tested against a column of NM_CONTR, so they call for the same join.
    return (FBoFiltroAdicionalContr && HayValorContrato()) || !FStValorIndicador.isEmpty();
}

bool TFiltrosAdicionales::FiltraEmpleado() const
{
    return FBoFiltroAdicionalEmple && HayValorEmpleado();
}

bool TFiltrosAdicionales::EnUso() const
{
    // A raised flag is enough here even when its values are blank, unlike in FiltraContrato and
    // FiltraEmpleado. The join statement can therefore be composed with neither extra table added.
    return FBoFiltroAdicionalContr || FBoFiltroAdicionalEmple || !FStValorIndicador.isEmpty();
}

void AgregarFiltro(const QString &pStTabla, QString &pStJoin, const QString &pStCampo,
                   const QString &pStValor)
{
    if (pStValor.isEmpty())
        return;
    const QString columna = pStTabla + u'.' + pStCampo;
    const TClaseFiltro clase = claseDe(pStCampo);
    // For COD_CCOS, "12" gives (NM_CONTR.COD_CCOS=12), while "> 5" does not start with a digit and
    // is taken as operator plus operand, giving (NM_CONTR.COD_CCOS > 5). A Like column skips the
    // digit test, so an operator typed there is only part of the pattern.
    QString condicion;
    if (clase == Like)
        condicion = QStringLiteral("(UPPER (") + columna + QStringLiteral(") LIKE UPPER (") +
                    Entrecomillar(pStValor) + QStringLiteral("))");
    else if (!EmpiezaConDigito(pStValor))
        condicion = u'(' + columna + u' ' + pStValor + u')';
    else if (clase == Fecha)
        condicion = u'(' + columna + u'=' + Entrecomillar(pStValor) + u')';
    else
        condicion = u'(' + columna + u'=' + pStValor + u')';
    // A value that would reach past the condition's parentheses (as
    // "1) OR (1=1" would) could widen the selection beyond the company.
    if (MotivoCondicionFueraDeGrupo(condicion).isEmpty())
        pStJoin += QStringLiteral(" AND ") + condicion;
}

QString ListaIndicadoresEstado(const QString &pStValorIndicador)
{
    QStringList letras;
    // Walking the table rather than the input fixes the order and drops repeats and unknown
    // letters: "PAP" gives ('A','P'). The match is case-sensitive, so a lower-case letter is
    // ignored.
    for (const TIndicadorEstado &indicador : gArIndicadoresEstado) {
        if (pStValorIndicador.contains(QLatin1Char(indicador.Letra)))
            letras.append(Entrecomillar(QString(QLatin1Char(indicador.Letra))));
    }
    if (letras.isEmpty())
        return {};
    return u'(' + letras.join(u',') + u')';
}
