// The selection button's composition of what the user typed into criteria,
// ordering and extra filters, and of the data set's SQL it reads. Lines: the
// data set's SQL, the table, the date mask, the company code, then one line
// per item: "O:<ordering entry>", "F:<filter value>" (the filters in grid
// order), "I:<status letters>", or a criteria row "<entry>\t<type>\t<column>".

#include "FuzzSupport.h"

#include "qbe/UGNDLGSql.h"
#include "qbe/ZDBQBEAnalisis.h"
#include "qbe/ZDBQBEJoin.h"

#include "rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Lines lines(data, size);
    TDatosJoin join;
    join.SQLOrig = lines.at(0);
    join.Tabla = lines.at(1);
    join.CodEmpr = lines.at(3);
    join.Tag = lines.at(1).size() % 2;
    join.ConNroCont = lines.at(2).size() % 2;
    join.ConCodEmpr = lines.at(3).size() % 3 == 0;

    TGrillaCriterios grilla;
    grilla.Tabla = join.Tabla;
    grilla.MascaraFecha = lines.at(2);
    TListaCampos campos;
    auto filtros = join.Filtros.Contrato();
    auto empleado = join.Filtros.Empleado();
    int filtro = 0;
    for (int i = 4; i < lines.count(); ++i) {
        const QString line = lines.at(i);
        if (line.startsWith(u"O:")) {
            grilla.Ordenamiento << line.mid(2);
        } else if (line.startsWith(u"I:")) {
            join.Filtros.FStValorIndicador = line.mid(2);
        } else if (line.startsWith(u"F:")) {
            const int slot = filtro++ % (kFiltrosContrato + kFiltrosEmpleado);
            *(slot < kFiltrosContrato ? filtros[slot] : empleado[slot - kFiltrosContrato]) =
                line.mid(2);
            join.Filtros.FBoFiltroAdicionalContr |= slot < kFiltrosContrato;
            join.Filtros.FBoFiltroAdicionalEmple |= slot >= kFiltrosContrato;
        } else {
            const QStringList parts = line.split(u'\t');
            const TFilaCriterio fila{parts.value(0), parts.value(1), parts.value(2)};
            grilla.Filas << fila;
            campos << TArCampos{fila.Campo, fila.Campo, fila.Tipo, QString()};
        }
    }

    const TAnalisisSQL analisis = AnalizarTextoSQL(join.SQLOrig);
    TablaQBE(analisis.GStTabEmpr, campos);
    QString criterio;
    AsignarSQL(campos, qint16(lines.at(0).size() % 2), int(grilla.Filas.size()), criterio, grilla);
    ListaIndicadoresEstado(join.Filtros.FStValorIndicador);
    try {
        ClausulaEmpresa(join.CodEmpr, join.Tag, join.Tabla, join.ConNroCont);
        const QString sentencia = SentenciaJoin(join);
        SentenciaJoinFinal(join, sentencia, criterio);
    } catch (const rtl::ConversionError &) {
        // a company code that is no number is refused before it reaches SQL
    }
    return 0;
}
