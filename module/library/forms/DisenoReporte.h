#pragma once
// What the process reports of the module share: the width of letter paper
// with 10 mm margins, Arial sized in pixels, the page stamp, every other line
// of a list on light grey, tables of columns (a heading in the page header, a
// field in the data band), the in-memory lists they print, and the page
// footer with the user, the maker and the program.

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

namespace db
{
class ClientDataSet;
}
namespace report
{
class Band;
class Memo;
class Report;
} // namespace report

// The printable width of letter paper with 10 mm margins.
inline constexpr double kAnchoReporte = 215.9 - 2 * 10.0;

// Figures: right-aligned, at the top.
inline constexpr Qt::Alignment kAlineacionDerecha = Qt::AlignRight | Qt::AlignTop;

QFont FuenteArial(int pInPixeles, bool pBoNegrita = false, bool pBoCursiva = false);

// The page, date and time at the right of the page header, in small type.
void SelloDePagina(report::Band &pCabecera);

// The memo's odd lines (the band's record count) on light grey.
void SombrearLineasImpares(report::Memo &pMemo);

// An empty list in memory, one wide text field of 1024 characters per name.
std::unique_ptr<db::ClientDataSet> ListaEnMemoria(const QStringList &pLstCampos);

// One column of a table: its heading in the page header, its field in the
// data band; fila puts it on the second line of a two-line row.
struct TColumnaReporte {
    const char *campo;
    const char *titulo;
    double x, ancho;
    bool derecha;
    int fila = 0;
};

// The headings of the columns in pCabecera ("MemTit" and the field), bold,
// the row starting at pY, each line pAlto tall.
void TitulosDeColumnas(report::Band &pCabecera, std::span<const TColumnaReporte> pColumnas,
                       double pY, double pAlto, int pInPixeles);

// The fields of the columns in pBanda ("Mem" and the field) from the data set
// the report knows as pStDatos, each line pAlto tall, odd lines on grey. The
// columns touch, so the grey runs across the table.
void CamposDeColumnas(report::Band &pBanda, const QString &pStDatos,
                      std::span<const TColumnaReporte> pColumnas, double pAlto, int pInPixeles);

// The page footer: "Usuario: " and pStUsuario at the left, the maker in the
// middle when pBoFabricante, "LurieN: " and pStPrograma at the right.
void PieDeReporte(report::Report &pRpt, const QString &pStUsuario, const QString &pStPrograma,
                  bool pBoFabricante = true);
