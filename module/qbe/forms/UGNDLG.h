#pragma once
// TZQBE: the modal selection dialog. One row per offered column with a free
// criterion, an ordering list, status and contract/personal-data filters, and
// the owning form's history of saved selections (small INI files). The
// selection button creates it for one use through FboGn_LlamarQBE and gets
// back the composed criterion text and the updated filter state; the dialog
// never touches the data set.

#include "qbe/ZDBQBEDialogo.h"

#include <QDialog>
#include <QPalette>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class QTableWidget;
class QListWidgetItem;

namespace Ui
{
class TZQBE;
}

// The program-wide switches of the dialog: the selection must never be empty
// (restrict), and confirm before selecting every record (ask-all).
extern bool gBoRestringirQBE;
extern bool gBoPreguntarTodoQBE;

class TZQBE : public QDialog, public IDialogoQBE
{
    Q_OBJECT
public:
    explicit TZQBE(QWidget *AOwner = nullptr);
    ~TZQBE() override;

    bool FboGn_LlamarQBE(TLlamadaQBE &pLlamada) override;

    QString FormatoFechaQBE() const { return FStFormatoFecha; }

    // Saved selections of the owning form; pStFileName is the name without
    // folder and extension.
    void SetupConsultas();
    void VisualizaConsulta(const QString &pStFileName);
    void GuardarExpresion(const QString &pStFileName);
    void GuardarOrdenamiento(const QString &pStFileName);
    bool BorraConsulta(const QString &pStFileName);
    // The folder of the owner's saved selections and the file of one of them.
    QString CarpetaConsultas() const;
    QString ArchivoConsulta(const QString &pStFileName) const;

    // Handlers.
    void FormShow();
    // False keeps the dialog open (an OK close the switches refuse).
    bool FormClose(int pInResultado);
    void FormKeyPress(int pInTecla);
    void StringGrid1SelectCell(int pInColumna, int pInFila);
    void StringGrid1Click();
    void StringGrid1DblClick();
    void StringGrid1MouseMove(QTableWidget *pGrilla, int pInColumna, int pInFila);
    void ZsCmbCodigo1Change();
    void PruebaToken1Click(int pInIndice);
    void SetupFechaQBEClick(const QString &pStCaption);
    void ZsFchQBEClick();
    void Edit1Change();
    void BuscarCampo(const QString &pStTexto);
    void SpdBttnAceptarClick();
    void SpdBttnCancelarClick();
    void SpdBttnLimpiarClick();
    void SpdBtnCriterioClick();
    void RdGrpOrdenClick();
    void SpbArribaClick();
    void SpbAbajoClick();
    void SpdBttnBorradoClick();
    void CBAdicContrClick();
    void CBAdicEmpleClick();
    void LstVwConsultaClick();
    void LstVwConsultaEdited(QListWidgetItem *pItem);
    void SpdBttnNuevaClick();
    void SpdBttnAnteriorClick(bool pBoSiguiente);
    void SpdBttnBorraConsultaClick();
    void Renombrar1Click();
    void Borrar1Click();
    void Image2Click() {}

    // The two menus built in code: the operators with the date formats, and
    // the rename/delete menu of the saved selections.
    QMenu *PppMnExpresiones() const { return FPppMnExpresiones; }
    QMenu *PopupMenu1() const { return FPopupMenu1; }

    void done(int pInResultado) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool MostrarQBE(TLlamadaQBE &pLlamada);
    void LlenarGrillaCriterios(const TLlamadaQBE &pLlamada);
    void LlenarFiltros(const TLlamadaQBE &pLlamada);
    void LeerFiltros(TFiltrosAdicionales &pFiltros);
    // One warning for the text entries the composition leaves out for their
    // apostrophes, naming each row and what to type instead.
    void AvisarCriteriosIgnorados() const;
    void CrearMenus();
    void ConectarControles();

    QString Celda(const QTableWidget *pGrilla, int pInFila, int pInColumna) const;
    void AsignarCelda(QTableWidget *pGrilla, int pInFila, int pInColumna, const QString &pStTexto);
    QString Entrada(int pInFila) const;
    void AsignarEntrada(int pInFila, const QString &pStTexto);
    QTableWidget *GrillaActiva() const;
    // The status boxes in the order A, I, P, J, B.
    std::array<QCheckBox *, 5> CajasEstado() const;
    void ActivarFiltro(QTableWidget *pGrilla, bool pBoActivo);
    // The grid's background (its base colour) in the dialog's colour pRol.
    void PintarFondo(QTableWidget *pGrilla, QPalette::ColorRole pRol);
    // Drag and drop of a row by its description (the fixed column).
    void MoverFila(int pInDesde, int pInHasta);
    void AjustarEdicion(QTableWidget *pGrilla, int pInColumna);
    QString Direccion() const;
    void CargarItem(int pInFila);

    std::unique_ptr<Ui::TZQBE> FUi;
    QMenu *FPppMnExpresiones = nullptr;
    QMenu *FPopupMenu1 = nullptr;

    QString FStFormatoFecha;
    QString FStFormatoSesion;
    QString FNameOwner;
    quint16 FConsultas = 0;
    bool FBoNmContr = false;
    bool FBoBiEmple = false;
    bool gBoPermiteFiltros = false;
    QString gStTabla;
    // The caption of the saved selection being renamed.
    QString FStNombreEditado;
    // The criteria row being dragged by its description, or -1.
    int FInFilaArrastrada = -1;
};
