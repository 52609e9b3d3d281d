/*
 * Runs the selection dialog: it lists a data set's columns in a grid, takes a condition for each,
 * an ordering and extra filters, and appends the composed SQL to the caller's statement.
 * FboGn_LlamarQBE is the entry and settles the date format and saved selections; MostrarQBE then
 * fills the grids, shows the dialog modally and reads it back only if accepted. The grid cells are
 * the working state, with titles in row 0 and data from row 1. Accepting and cancelling both pass
 * through done, where FormClose may refuse. Saved selections are ini files in a folder named after
 * the parent's class.
 */
#include "qbe/forms/UGNDLG.h"

#include "ui_UGNDLG.h"

#include "controls/UDateInfo.h"
#include "qbe/UGNDLGSql.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "rtl/IniFile.h"
#include "rtl/Paths.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

#include <utility>

// Both switches are globals set again at the start of each FboGn_LlamarQBE call: this one comes
// from the caller, the next goes back to true and is cleared by SpdBttnAceptarClick when extra
// filters are ticked. FormClose reads them to decide whether the dialog may close.
bool gBoRestringirQBE = false;
bool gBoPreguntarTodoQBE = true;

namespace
{

const QString kCarpetaConsultas = QStringLiteral("c:\\Lurien\\Consultas\\");
const QString kExtensionConsulta = QStringLiteral(".zqb");
// The section names and the direction suffixes below are written into the saved files. Changing
// one would leave the files already on disk unread, or their orderings without a direction that
// ColumnaOrden can cut off.
const QString kSeccionSQL = QStringLiteral("SQL");
const QString kSeccionOrden = QStringLiteral("ORDER");
const QString kSufijoAsc = QStringLiteral(" - ASC");
const QString kSufijoDesc = QStringLiteral(" - DESC");
const QString kHintGrilla =
    QStringLiteral("Indique aquí las condiciones o filtros para realizar la consulta");

// The values are real column positions, tied to the titles in LlenarGrillaCriterios and the widths
// in the constructor. In the filter grids columns 0 and 1 are also description and value, which
// lets PruebaToken1Click write to whichever grid is active with kColExpresion.
enum ColumnaCriterio { kColDescripcion = 0, kColExpresion = 1, kColTipo = 2, kColCampo = 3 };
constexpr int kImagenConsulta = 0;
constexpr int kImagenConsultaActual = 1;
constexpr int kRolImagen = Qt::UserRole;

// Patron and Nombre form the visible label, Codigo is the text put into a cell, blanks included,
// and Componente becomes the menu action's object name. The position in the table identifies an
// operator: menu actions capture it, and the combo box receives its labels and codes in the same
// order.
struct TOperador {
    const char *Patron;
    const char *Nombre;
    const char *Codigo;
    const char *Componente;
};

// The operators of the combo box and of the grid's popup menu, in order.
const TOperador kOperadores[] = {
    {"x=y", "Igual", "=", "PruebaToken1"},
    {"x<>y", "No Igual", "<>", "PruebaToken2"},
    {"x >y", "Mayor que", ">", "PruebaToken3"},
    {"x>= y", "Mayor o Igual que", ">= ", "PruebaToken4"},
    {"x< y", "Menor que", "< ", "PruebaToken5"},
    {"x<= y", "Menor o Igual que", "<= ", "PruebaToken6"},
    {"IS NULL", "Nulo", "IS NULL", "PruebaToken7"},
    {"IS NOT NULL", "No Nulo", "IS NOT NULL", "PruebaToken8"},
    {"x IN (a,b,c ... )", "Incluido en", "IN ( ) ", "PruebaToken9"},
    {"x between a and b", "Entre", "between    and", "PruebaToken10"},
    {"x not between a and b", "No este entre", "not between   and", "PruebaToken11"},
    {"x=y or x=z", "o", " or ", "PruebaToken12"},
    {"expr()", "Expresion", "EXPR( )", "PruebaToken13"},
    {"x=y AND x=z", "y", " and ", "xyANDxz1"},
};

// A chosen text becomes FStFormatoFecha and is handed to rtl::formatDateTime as it stands, so an
// entry added here has to be a pattern that function understands.
const char *const kFormatosFecha[] = {"mm/dd/yyyy",  "dd/mm/yyyy",  "yyyy/mm/dd", "yyyy-mm-dd",
                                      "yyyy/mmm/dd", "yyyy-mmm-dd", "yyyymmdd",   "yyyyddmm"};

QString EtiquetaOperador(const TOperador &pOperador)
{
    // Padding to 24 characters lines the names up in a fixed-pitch font: "x=y" gets 21 blanks
    // before "Igual". A pattern longer than 24 would not be cut, only push its name to the right.
    return QString::fromUtf8(pOperador.Patron).leftJustified(24) +
           QString::fromUtf8(pOperador.Nombre);
}

// The trimmed entry with every run of line breaks made one blank, as saved
// selections store it.
QString LimpiarSaltos(const QString &pStTexto)
{
    // The plus sign makes a carriage return and line feed pair one blank instead of two. The value
    // has to fit on one line because a line break would end it in the ini file. Being static, the
    // expression is compiled only once.
    static const QRegularExpression saltos(QStringLiteral("[\\r\\n]+"));
    return QString(pStTexto).replace(saltos, QStringLiteral(" ")).trimmed();
}

// The column of an ordering entry, without its direction.
QString ColumnaOrden(const QString &pStEntrada)
{
    // "NRO_CONT - DESC" gives "NRO_CONT", and a text with neither suffix comes back whole.
    // Comparing entries without their direction is what lets SpdBtnCriterioClick find a column
    // that is already listed.
    if (pStEntrada.endsWith(kSufijoAsc))
        return pStEntrada.chopped(kSufijoAsc.size());
    if (pStEntrada.endsWith(kSufijoDesc))
        return pStEntrada.chopped(kSufijoDesc.size());
    return pStEntrada;
}

// A saved selection's name must stay a plain file name in the owner's folder.
bool NombreConsultaValido(const QString &pStNombre)
{
    // Both kinds of slash are refused because the folder constant uses backslashes while Qt also
    // accepts forward slashes as separators. The two dot names stand for folders, not files.
    return !pStNombre.isEmpty() && pStNombre != u"." && pStNombre != u".." &&
           !pStNombre.contains(u'/') && !pStNombre.contains(u'\\');
}

void AsignarImagen(QListWidgetItem *pItem, int pInImagen)
{
    pItem->setData(kRolImagen, pInImagen);
    const QStyle *estilo = QApplication::style();
    pItem->setIcon(estilo->standardIcon(
        pInImagen == kImagenConsultaActual ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
}

} // namespace

// The menus are created before the context-menu handlers that open them are connected. The closing
// FormShow gives the filter grids their titles and labels before a call fills in values; showEvent
// repeats it at each showing.
TZQBE::TZQBE(QWidget *AOwner) : QDialog(AOwner), FUi(std::make_unique<Ui::TZQBE>())
{
    FUi->setupUi(this);
    setFixedSize(636, 366);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // availableGeometry leaves out the taskbar, so the dialog is centred in the usable area.
    // Without a primary screen the position is left to the window system.
    if (const QScreen *lPantalla = QGuiApplication::primaryScreen())
        move(lPantalla->availableGeometry().center() - rect().center());

    QFont lNegrita = FUi->StringGrid1->font();
    lNegrita.setBold(true);
    FUi->StringGrid1->setFont(lNegrita);
    // TIPO is a few pixels wider than designed so that its title is not cut
    // in the bold font; CAMPO gives them up.
    const int lAnchos[] = {180, 200, 34, 92};
    for (int c = 0; c < 4; ++c)
        FUi->StringGrid1->setColumnWidth(c, lAnchos[c]);
    for (QTableWidget *lGrilla : {FUi->SGAdicContr, FUi->SGAdicEmple}) {
        lGrilla->setColumnWidth(0, 190);
        lGrilla->setColumnWidth(1, 188);
    }
    PintarFondo(FUi->StringGrid1, QPalette::ToolTipBase);

    QStringList lEtiquetas, lCodigos;
    // One pass fills both lists, so label n and code n belong to the same operator. The index of
    // -1 set afterwards leaves the combo box with nothing chosen.
    for (const TOperador &lOperador : kOperadores) {
        lEtiquetas << EtiquetaOperador(lOperador);
        lCodigos << QString::fromUtf8(lOperador.Codigo);
    }
    FUi->ZsCmbCodigo1->addItems(lEtiquetas);
    FUi->ZsCmbCodigo1->setCodigos(lCodigos);
    FUi->ZsCmbCodigo1->setCurrentIndex(-1);

    CrearMenus();
    ConectarControles();
    FormShow();
}

TZQBE::~TZQBE() = default;

void TZQBE::CrearMenus()
{
    FPppMnExpresiones = new QMenu(this);
    FPppMnExpresiones->setObjectName(QStringLiteral("PppMnExpresiones"));
    for (int i = 0; i < int(std::size(kOperadores)); ++i) {
        QAction *lItem = FPppMnExpresiones->addAction(EtiquetaOperador(kOperadores[i]));
        lItem->setObjectName(QString::fromLatin1(kOperadores[i].Componente));
        // The index is captured by value because the loop is long over when the action fires;
        // PruebaToken1Click uses it to look the operator up again in the table.
        ui::connectGuarded(lItem, &QAction::triggered, this, [this, i] { PruebaToken1Click(i); });
    }
    QMenu *lFormatos = FPppMnExpresiones->addMenu(QStringLiteral("Formato Fecha"));
    lFormatos->setObjectName(QStringLiteral("SetupFechaQBE"));
    for (const char *lFormato : kFormatosFecha) {
        QAction *lItem = lFormatos->addAction(QString::fromLatin1(lFormato));
        // The caption doubles as the data: the handler takes the format from the action's own
        // text, so the wording shown in this submenu can't be changed without changing the format.
        ui::connectGuarded(lItem, &QAction::triggered, this,
                           [this, lItem] { SetupFechaQBEClick(lItem->text()); });
    }

    // The handlers of this menu take no position or item. They work on the current item of the
    // saved selections list, and do nothing when there is none.
    FPopupMenu1 = new QMenu(this);
    FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *lRenombrar = FPopupMenu1->addAction(QStringLiteral("Renombrar"));
    lRenombrar->setObjectName(QStringLiteral("Renombrar1"));
    ui::connectGuarded(lRenombrar, &QAction::triggered, this, &TZQBE::Renombrar1Click);
    QAction *lBorrar = FPopupMenu1->addAction(QStringLiteral("Borrar"));
    lBorrar->setObjectName(QStringLiteral("Borrar1"));
    ui::connectGuarded(lBorrar, &QAction::triggered, this, &TZQBE::Borrar1Click);
}

void TZQBE::ConectarControles()
{
    // SpeedButton1 and SpeedButton2 share the slots of SpdBttnAceptar and SpdBttnCancelar, so a
    // change to either slot reaches both buttons. The check boxes and radio buttons are connected
    // by clicked, which setChecked doesn't emit: code that ticks them has to call ActivarFiltro
    // itself.
    Ui::TZQBE &u = *FUi;
    ui::connectGuarded(u.SpdBttnAceptar, &QToolButton::clicked, this, &TZQBE::SpdBttnAceptarClick);
    ui::connectGuarded(u.SpeedButton1, &QToolButton::clicked, this, &TZQBE::SpdBttnAceptarClick);
    ui::connectGuarded(u.SpdBttnCancelar, &QToolButton::clicked, this,
                       &TZQBE::SpdBttnCancelarClick);
    ui::connectGuarded(u.SpeedButton2, &QToolButton::clicked, this, &TZQBE::SpdBttnCancelarClick);
    ui::connectGuarded(u.SpdBttnLimpiar, &QToolButton::clicked, this, &TZQBE::SpdBttnLimpiarClick);
    ui::connectGuarded(u.SpdBtnCriterio, &QToolButton::clicked, this, &TZQBE::SpdBtnCriterioClick);
    ui::connectGuarded(u.RdBtnAsc, &QRadioButton::clicked, this, &TZQBE::RdGrpOrdenClick);
    ui::connectGuarded(u.RdBtnDesc, &QRadioButton::clicked, this, &TZQBE::RdGrpOrdenClick);
    ui::connectGuarded(u.SpbArriba, &QToolButton::clicked, this, &TZQBE::SpbArribaClick);
    ui::connectGuarded(u.SpbAbajo, &QToolButton::clicked, this, &TZQBE::SpbAbajoClick);
    ui::connectGuarded(u.SpdBttnBorrado, &QToolButton::clicked, this, &TZQBE::SpdBttnBorradoClick);
    ui::connectGuarded(u.SpdBttnNueva, &QToolButton::clicked, this, &TZQBE::SpdBttnNuevaClick);
    ui::connectGuarded(u.SpdBttnAnterior, &QToolButton::clicked, this,
                       [this] { SpdBttnAnteriorClick(false); });
    ui::connectGuarded(u.SpdBttnSiguiente, &QToolButton::clicked, this,
                       [this] { SpdBttnAnteriorClick(true); });
    ui::connectGuarded(u.SpdBttnBorraConsulta, &QToolButton::clicked, this,
                       &TZQBE::SpdBttnBorraConsultaClick);
    ui::connectGuarded(u.CBAdicContr, &QCheckBox::clicked, this, &TZQBE::CBAdicContrClick);
    ui::connectGuarded(u.CBAdicEmple, &QCheckBox::clicked, this, &TZQBE::CBAdicEmpleClick);
    ui::connectGuarded(u.Edit1, &QLineEdit::textChanged, this, &TZQBE::Edit1Change);
    ui::connectGuarded(u.ZsCmbCodigo1, &QComboBox::activated, this, &TZQBE::ZsCmbCodigo1Change);
    ui::connectGuarded(u.ZsFchQBE, &TZsFecha::OnClick, this, &TZQBE::ZsFchQBEClick);

    // The signal sends the row first while StringGrid1SelectCell takes the column first, so the
    // lambda swaps them. The signal's two further arguments, the previous cell, are dropped.
    ui::connectGuarded(
        u.StringGrid1, &QTableWidget::currentCellChanged, this,
        [this](int pInFila, int pInColumna) { StringGrid1SelectCell(pInColumna, pInFila); });
    ui::connectGuarded(u.StringGrid1, &QTableWidget::cellClicked, this, &TZQBE::StringGrid1Click);
    ui::connectGuarded(u.StringGrid1, &QTableWidget::cellDoubleClicked, this,
                       &TZQBE::StringGrid1DblClick);

    for (QTableWidget *lGrilla : {u.StringGrid1, u.SGAdicContr, u.SGAdicEmple}) {
        lGrilla->setContextMenuPolicy(Qt::CustomContextMenu);
        ui::connectGuarded(lGrilla, &QWidget::customContextMenuRequested, this,
                           [this, lGrilla](const QPoint &pPunto) {
                               FPppMnExpresiones->popup(lGrilla->viewport()->mapToGlobal(pPunto));
                           });
        // Without mouse tracking a move is reported only while a button is held, and the
        // description tips of StringGrid1MouseMove would not appear when the pointer merely passes
        // over.
        lGrilla->viewport()->setMouseTracking(true);
        lGrilla->viewport()->installEventFilter(this);
    }

    u.LstVwConsulta->setViewMode(QListView::ListMode);
    u.LstVwConsulta->setIconSize(QSize(16, 16));
    u.LstVwConsulta->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::connectGuarded(u.LstVwConsulta, &QWidget::customContextMenuRequested, this,
                       [this](const QPoint &pPunto) {
                           FPopupMenu1->popup(FUi->LstVwConsulta->viewport()->mapToGlobal(pPunto));
                       });
    ui::connectGuarded(u.LstVwConsulta, &QListWidget::itemClicked, this,
                       &TZQBE::LstVwConsultaClick);
    // The delegate commits the text to the item before it closes the editor, so
    // LstVwConsultaEdited finds the new name there, or the old one after Escape. The signal
    // carries an editor and not an item, hence the use of the current item.
    ui::connectGuarded(u.LstVwConsulta->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                       [this] { LstVwConsultaEdited(FUi->LstVwConsulta->currentItem()); });

    // Enter anywhere in the form accepts it.
    for (QWidget *lHijo : findChildren<QWidget *>())
        lHijo->installEventFilter(this);
}

// ---- entry, filling and reading ----------------------------------------

bool TZQBE::FboGn_LlamarQBE(TLlamadaQBE &pLlamada)
{
    FBoBiEmple = pLlamada.FBoBiEmple;
    FBoNmContr = pLlamada.FBoNmContr;
    // The class name of the parent chooses the folder of saved selections, so it has to be known
    // before SetupConsultas runs. Without a parent the name is empty and no selection is listed.
    FNameOwner = parent() ? QString::fromLatin1(parent()->metaObject()->className()) : QString();

    gBoRestringirQBE = pLlamada.Restringir;
    // An earlier call accepted with filters may have left this false, and the question about
    // selecting all records would then be skipped in this call too.
    gBoPreguntarTodoQBE = true;

    FStFormatoFecha = pLlamada.FormatoFecha;
    rtl::FormatSettings &lFormatos = rtl::formatSettings();
    // A blank format or one equal to the current format changes nothing. Otherwise the format goes
    // into the shared settings and not into a copy, so it stays in force after the dialog returns.
    if (!FStFormatoFecha.trimmed().isEmpty() && FStFormatoFecha != lFormatos.shortDateFormat) {
        rtl::setFormatsFollowSystem(false);
        rtl::formatSettings().shortDateFormat = FStFormatoFecha;
    }

    SetupConsultas();
    gBoPermiteFiltros = pLlamada.PermiteFiltro;
    // Without a column list there is no table name to work out. LlenarFiltros may still strip dots
    // from this value before MostrarQBE passes it to the composition.
    gStTabla = pLlamada.Campos ? TablaQBE(pLlamada.Tabla, *pLlamada.Campos) : QString();

    const bool lBoAcepto = MostrarQBE(pLlamada);
    // The limit is applied whether the dialog was accepted or cancelled. With a limit of 2, three
    // letters lose the last one, while a text within the limit stays as it is.
    if (pLlamada.Filtros)
        pLlamada.Filtros->FStValorIndicador.truncate(pLlamada.MaxLongitudIndicador);
    return lBoAcepto;
}

bool TZQBE::MostrarQBE(TLlamadaQBE &pLlamada)
{
    // The format in force at opening is kept apart because the date menu can change
    // FStFormatoFecha while the dialog is up. Untouched date rows still hold the opening mask, and
    // they are recognised by comparing with this copy.
    FStFormatoSesion = FStFormatoFecha;
    LlenarGrillaCriterios(pLlamada);
    LlenarFiltros(pLlamada);

    FUi->ListBoxO->clear();
    // Cancelling leaves here before anything is read back, so neither the filters nor the SQL of
    // the call receive what was typed.
    if (ui::execModal(*this) != QDialog::Accepted)
        return false;

    if (pLlamada.Filtros)
        LeerFiltros(*pLlamada.Filtros);

    // The rows are copied in the order shown, after any dragging, each with its entry, type and
    // column name. The loop starts at 1 to skip the titles, and the ordering entries keep their
    // direction suffix.
    TGrillaCriterios lGrilla;
    for (int r = 1; r < FUi->StringGrid1->rowCount(); ++r)
        lGrilla.Filas.append({Entrada(r), Celda(FUi->StringGrid1, r, kColTipo),
                              Celda(FUi->StringGrid1, r, kColCampo)});
    for (int i = 0; i < FUi->ListBoxO->count(); ++i)
        lGrilla.Ordenamiento << FUi->ListBoxO->item(i)->text();
    lGrilla.MascaraFecha = FStFormatoSesion;
    lGrilla.Tabla = gStTabla;
    QString lStTexto;
    if (pLlamada.Campos)
        AsignarSQL(*pLlamada.Campos, pLlamada.clauswhere, pLlamada.CantCampos, lStTexto, lGrilla);
    // The composed text is added to what the caller already had in SQL, never put in its place.
    // Without a column list nothing is composed and an empty text is added.
    pLlamada.SQL += lStTexto;
    return true;
}

void TZQBE::LlenarGrillaCriterios(const TLlamadaQBE &pLlamada)
{
    QTableWidget *lGrilla = FUi->StringGrid1;
    // The smaller of the two counts wins, so a CantCampos of 10 over a list of 6 gives 6 data rows
    // and at() stays within the list. The grid then has 7 rows, counting the titles.
    const int lInFilas =
        pLlamada.Campos ? int(std::min<qsizetype>(pLlamada.CantCampos, pLlamada.Campos->size()))
                        : 0;
    lGrilla->setColumnCount(4);
    lGrilla->setRowCount(lInFilas + 1);
    const QStringList lTitulos = {QStringLiteral("DESCRIPCION"), QStringLiteral("EXPRESION QBE"),
                                  QStringLiteral("TIPO"), QStringLiteral("CAMPO")};
    for (int c = 0; c < lTitulos.size(); ++c)
        AsignarCelda(lGrilla, 0, c, lTitulos[c]);
    for (int r = 1; r <= lInFilas; ++r) {
        const TArCampos &lCampo = pLlamada.Campos->at(r - 1);
        AsignarCelda(lGrilla, r, kColDescripcion, lCampo.lStDescCampo);
        AsignarCelda(lGrilla, r, kColTipo, lCampo.lStTipoCampo);
        AsignarCelda(lGrilla, r, kColCampo, lCampo.lStNombCampo);
        // A date column without a value shows the date format as a mask, telling the user how to
        // type it. A date that came with a value keeps it, and columns of other types start with
        // theirs, empty or not.
        const bool lBoMascara = lCampo.lStTipoCampo == u"D" && lCampo.lStValoCampo.isEmpty();
        AsignarEntrada(r, lBoMascara ? FStFormatoSesion : lCampo.lStValoCampo);
    }
}

void TZQBE::LlenarFiltros(const TLlamadaQBE &pLlamada)
{
    Ui::TZQBE &u = *FUi;
    if (const TFiltrosAdicionales *lFiltros = pLlamada.Filtros) {
        // A box is ticked when its letter occurs anywhere in the text, so the order of the letters
        // doesn't matter. CajasEstado has to list the boxes in the order of gArIndicadoresEstado,
        // since both are indexed by the same i.
        const QString lStLetras = lFiltros->FStValorIndicador.trimmed();
        const auto lCajas = CajasEstado();
        for (int i = 0; i < int(gArIndicadoresEstado.size()); ++i)
            lCajas[i]->setChecked(lStLetras.contains(QLatin1Char(gArIndicadoresEstado[i].Letra)));
        u.CBAdicContr->setChecked(lFiltros->FBoFiltroAdicionalContr);
        u.CBAdicEmple->setChecked(lFiltros->FBoFiltroAdicionalEmple);
        // This comes before the values are written because switching a filter off empties its
        // grid, which also removes what an earlier call left there. Values are copied only for a
        // filter that is on, one row lower than their index because of the titles.
        ActivarFiltro(u.SGAdicContr, lFiltros->FBoFiltroAdicionalContr);
        ActivarFiltro(u.SGAdicEmple, lFiltros->FBoFiltroAdicionalEmple);
        const auto lContrato = lFiltros->Contrato();
        if (lFiltros->FBoFiltroAdicionalContr)
            for (int i = 0; i < kFiltrosContrato; ++i)
                AsignarCelda(u.SGAdicContr, i + 1, 1, *lContrato[i]);
        const auto lEmpleado = lFiltros->Empleado();
        if (lFiltros->FBoFiltroAdicionalEmple)
            for (int i = 0; i < kFiltrosEmpleado; ++i)
                AsignarCelda(u.SGAdicEmple, i + 1, 1, *lEmpleado[i]);
    }

    const int lInPaginaConsulta = u.PageControl1->indexOf(u.TSConsulta);
    // When filters aren't allowed the page is hidden and the rest is skipped, which also leaves
    // gStTabla with its dots. Otherwise they are removed here, so "T1." reaches the composition as
    // "T1".
    if (!gBoPermiteFiltros) {
        u.PageControl1->setTabVisible(lInPaginaConsulta, false);
        return;
    }
    gStTabla.remove(u'.');
    const int lInContratos = u.PCFiltros->indexOf(u.TSContratos);
    const int lInEmpleado = u.PCFiltros->indexOf(u.TbsEmpleado);
    QRect lZona = u.PCFiltros->geometry();
    QRect lGrilla = u.SGAdicEmple->geometry();
    // With FBoNmContr set, the contract tab and the state boxes are hidden and the employee grid
    // takes over their width. The other path sets the narrow sizes explicitly rather than assuming
    // them, because an earlier call on the same dialog may have widened these controls.
    if (FBoNmContr) {
        u.PageControl1->setTabVisible(lInPaginaConsulta, true);
        u.PCFiltros->setTabVisible(lInContratos, false);
        u.GBIndi->setVisible(false);
        u.PCFiltros->setGeometry(7, lZona.y(), 578, lZona.height());
        u.SGAdicEmple->setGeometry(lGrilla.x(), lGrilla.y(), 558, lGrilla.height());
        u.SGAdicEmple->setColumnWidth(1, 400);
        return;
    }
    u.PCFiltros->setGeometry(167, lZona.y(), 416, lZona.height());
    u.SGAdicEmple->setGeometry(lGrilla.x(), lGrilla.y(), 400, lGrilla.height());
    u.SGAdicEmple->setColumnWidth(1, 188);
    // The filter page is offered only if a column name contains COD_EMPL in any letter case, so a
    // qualified "E.cod_empl" counts as well. Without a column list the answer is no and the page
    // stays hidden.
    const bool lBoEmpleados =
        pLlamada.Campos &&
        std::any_of(pLlamada.Campos->begin(), pLlamada.Campos->end(), [](const TArCampos &c) {
            return c.lStNombCampo.contains(u"COD_EMPL", Qt::CaseInsensitive);
        });
    u.PageControl1->setTabVisible(lInPaginaConsulta, lBoEmpleados);
    u.PCFiltros->setTabVisible(lInContratos, true);
    u.PCFiltros->setTabVisible(lInEmpleado, !FBoBiEmple);
    u.GBIndi->setVisible(true);
}

void TZQBE::LeerFiltros(TFiltrosAdicionales &pFiltros)
{
    Ui::TZQBE &u = *FUi;
    pFiltros.FStValorIndicador.clear();
    pFiltros.FBoFiltroAdicionalContr = u.CBAdicContr->isChecked();
    pFiltros.FBoFiltroAdicionalEmple = u.CBAdicEmple->isChecked();
    // The values are pointers into pFiltros, so writing through them fills the caller's structure
    // directly. If no value cell holds text, the filter's flag is switched off even though its box
    // is ticked; a single filled cell keeps the flag as the box left it. Blanks alone count as
    // text here.
    const auto lLeer = [this](QTableWidget *pGrilla, bool &pBoFlag, auto pValores) {
        bool lBoHayValor = false;
        for (int i = 0; i < int(pValores.size()); ++i)
            lBoHayValor = lBoHayValor || !Celda(pGrilla, i + 1, 1).isEmpty();
        if (!lBoHayValor) {
            pBoFlag = false;
            for (int i = 0; i < int(pValores.size()); ++i)
                AsignarCelda(pGrilla, i + 1, 1, QString());
        }
        for (int i = 0; i < int(pValores.size()); ++i)
            *pValores[i] = Celda(pGrilla, i + 1, 1);
    };
    lLeer(u.SGAdicContr, pFiltros.FBoFiltroAdicionalContr, pFiltros.Contrato());
    lLeer(u.SGAdicEmple, pFiltros.FBoFiltroAdicionalEmple, pFiltros.Empleado());
    const auto lCajas = CajasEstado();
    // The text was cleared at the top, so it ends up with just the ticked letters, in table order
    // whatever order they were ticked in.
    for (int i = 0; i < int(gArIndicadoresEstado.size()); ++i)
        if (lCajas[i]->isChecked())
            pFiltros.FStValorIndicador += QLatin1Char(gArIndicadoresEstado[i].Letra);
}

std::array<QCheckBox *, 5> TZQBE::CajasEstado() const
{
    // The positions pair these boxes with gArIndicadoresEstado, both when the letters are shown
    // and when they are read. Reordering only one of the two would silently give boxes the wrong
    // letter.
    return {FUi->CBIndActiA, FUi->CBIndActiI, FUi->CBIndActiP, FUi->CBIndActiJ, FUi->CBIndActiB};
}

// ---- cells --------------------------------------------------------------

QString TZQBE::Celda(const QTableWidget *pGrilla, int pInFila, int pInColumna) const
{
    // A cell that was never written has no item, and it reads as empty text. Callers can therefore
    // loop over whole columns without checking for null.
    const QTableWidgetItem *lItem = pGrilla->item(pInFila, pInColumna);
    return lItem ? lItem->text() : QString();
}

void TZQBE::AsignarCelda(QTableWidget *pGrilla, int pInFila, int pInColumna,
                         const QString &pStTexto)
{
    // Flags and background are decided once, when the item is created, and later calls change only
    // the text. The grid takes ownership of the item through setItem. Column 1 is the only one
    // left editable, in the filter grids as well as in the main one.
    QTableWidgetItem *lItem = pGrilla->item(pInFila, pInColumna);
    if (!lItem) {
        lItem = new QTableWidgetItem;
        // Only the value column below the title row takes typing.
        const bool lBoFija = pInFila == 0 || pInColumna == kColDescripcion ||
                             pInColumna == kColTipo || pInColumna == kColCampo;
        if (lBoFija) {
            lItem->setFlags(lItem->flags() & ~Qt::ItemIsEditable);
            lItem->setBackground(palette().button());
        }
        pGrilla->setItem(pInFila, pInColumna, lItem);
    }
    lItem->setText(pStTexto);
}

QString TZQBE::Entrada(int pInFila) const
{
    return Celda(FUi->StringGrid1, pInFila, kColExpresion);
}

void TZQBE::AsignarEntrada(int pInFila, const QString &pStTexto)
{
    AsignarCelda(FUi->StringGrid1, pInFila, kColExpresion, pStTexto);
}

// ---- showing and editing ------------------------------------------------

void TZQBE::showEvent(QShowEvent *event)
{
    // The guard keeps an exception from leaving an event handler, which Qt doesn't support.
    QDialog::showEvent(event);
    ui::runGuarded(this, [this] { FormShow(); });
}

void TZQBE::FormShow()
{
    Ui::TZQBE &u = *FUi;
    // Selecting a type or column-name cell leaves the main grid with editing switched off, so a
    // new showing starts by switching it on again. The titles and labels are rewritten too, which
    // is harmless because AsignarCelda reuses existing items.
    for (QTableWidget *lGrilla : {u.StringGrid1, u.SGAdicContr, u.SGAdicEmple})
        lGrilla->setEditTriggers(QAbstractItemView::AllEditTriggers);
    if (u.PageControl1->currentWidget() == u.TSGeneral)
        u.Edit1->setFocus();

    const QString lStDescripcion = QStringLiteral("DESCRIPCION");
    const QString lStExpresion = QStringLiteral("EXPRESION QBE");
    AsignarCelda(u.SGAdicContr, 0, 0, lStDescripcion);
    AsignarCelda(u.SGAdicContr, 0, 1, lStExpresion);
    for (int i = 0; i < kFiltrosContrato; ++i)
        AsignarCelda(u.SGAdicContr, i + 1, 0, QString::fromUtf8(gArFiltrosContrato[i].Etiqueta));
    AsignarCelda(u.SGAdicEmple, 0, 0, lStDescripcion);
    AsignarCelda(u.SGAdicEmple, 0, 1, lStExpresion);
    for (int i = 0; i < kFiltrosEmpleado; ++i)
        AsignarCelda(u.SGAdicEmple, i + 1, 0, QString::fromUtf8(gArFiltrosEmpleado[i].Etiqueta));
}

void TZQBE::AjustarEdicion(QTableWidget *pGrilla, int pInColumna)
{
    // The triggers belong to the whole grid, so they have to be set again whenever the current
    // column changes. That is why both the selection handler and the click handler call this.
    pGrilla->setEditTriggers(pInColumna == kColTipo || pInColumna == kColCampo
                                 ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::AllEditTriggers);
}

void TZQBE::StringGrid1SelectCell(int pInColumna, int /*pInFila*/)
{
    AjustarEdicion(FUi->StringGrid1, pInColumna);
}

void TZQBE::StringGrid1Click()
{
    AjustarEdicion(FUi->StringGrid1, FUi->StringGrid1->currentColumn());
}

void TZQBE::StringGrid1DblClick()
{
    QTableWidget *lGrilla = FUi->StringGrid1;
    const int lInFila = lGrilla->currentRow();
    // Row 0 holds the titles and -1 means no current cell, so one test covers both.
    if (lInFila < 1)
        return;
    // On the expression column the row's column name is appended to the entry, so "A = " in a row
    // for COD_EMPL becomes "A = COD_EMPL". On the type column of a date row the date control is
    // clicked instead.
    if (lGrilla->currentColumn() == kColExpresion)
        AsignarEntrada(lInFila, Entrada(lInFila) + Celda(lGrilla, lInFila, kColCampo));
    else if (lGrilla->currentColumn() == kColTipo && Celda(lGrilla, lInFila, kColTipo) == u"D")
        FUi->ZsFchQBE->Click();
}

void TZQBE::MoverFila(int pInDesde, int pInHasta)
{
    QTableWidget *lGrilla = FUi->StringGrid1;
    const auto lEsFilaDeDatos = [lGrilla](int r) { return r >= 1 && r < lGrilla->rowCount(); };
    // The title row can be neither moved nor displaced, and a press or release outside the rows
    // arrives as -1 and is refused here. An ordinary click starts and ends on the same row and so
    // moves nothing.
    if (!lEsFilaDeDatos(pInDesde) || !lEsFilaDeDatos(pInHasta) || pInDesde == pInHasta)
        return;
    // The items are taken out first because removeRow would delete them with the row. pInHasta
    // needs no correction after the removal: moving row 2 to 5 shifts rows 3 to 5 up to 2 to 4,
    // and inserting at 5 places the row below them. Moving whole rows keeps each entry beside its
    // type and column name.
    QList<QTableWidgetItem *> lCeldas;
    for (int c = 0; c < lGrilla->columnCount(); ++c)
        lCeldas << lGrilla->takeItem(pInDesde, c);
    lGrilla->removeRow(pInDesde);
    lGrilla->insertRow(pInHasta);
    for (int c = 0; c < lCeldas.size(); ++c)
        lGrilla->setItem(pInHasta, c, lCeldas[c]);
    lGrilla->setCurrentCell(pInHasta, kColDescripcion);
}

void TZQBE::StringGrid1MouseMove(QTableWidget *pGrilla, int pInColumna, int pInFila)
{
    // Over the description column the full text is shown at once, which helps when the column cuts
    // it. Elsewhere, and past the last row or column, where the index is -1, the general hint is
    // set and appears after the usual delay.
    if (pInColumna == 0 && pInFila >= 0) {
        pGrilla->setToolTip(Celda(pGrilla, pInFila, 0));
        QToolTip::showText(QCursor::pos(), pGrilla->toolTip(), pGrilla);
    } else {
        pGrilla->setToolTip(kHintGrilla);
    }
}

bool TZQBE::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is consumed here, so a focused button or list doesn't react to it as well. The filter
    // sits on the widgets that existed when the controls were connected; keys that reach the
    // dialog itself are handled by keyPressEvent.
    if (event->type() == QEvent::KeyPress) {
        const int lInTecla = static_cast<QKeyEvent *>(event)->key();
        if (lInTecla == Qt::Key_Return || lInTecla == Qt::Key_Enter) {
            ui::runGuarded(this, [this, lInTecla] { FormKeyPress(lInTecla); });
            return true;
        }
    }
    // Pressing on a description remembers the row, and releasing moves that row to where the
    // pointer is. A press on another column stores -1. The exchange forgets the start on every
    // release, so an unfinished drag can't affect a later one.
    if (watched == FUi->StringGrid1->viewport() && (event->type() == QEvent::MouseButtonPress ||
                                                    event->type() == QEvent::MouseButtonRelease)) {
        const QPoint lPunto = static_cast<QMouseEvent *>(event)->position().toPoint();
        const int lInFila = FUi->StringGrid1->rowAt(lPunto.y());
        if (event->type() == QEvent::MouseButtonPress) {
            FInFilaArrastrada =
                FUi->StringGrid1->columnAt(lPunto.x()) == kColDescripcion ? lInFila : -1;
        } else {
            const int lInDesde = std::exchange(FInFilaArrastrada, -1);
            ui::runGuarded(this, [&] { MoverFila(lInDesde, lInFila); });
        }
    }
    if (event->type() == QEvent::MouseMove) {
        for (QTableWidget *lGrilla : {FUi->StringGrid1, FUi->SGAdicContr, FUi->SGAdicEmple}) {
            if (watched != lGrilla->viewport())
                continue;
            // Positions are relative to the viewport, the same coordinates rowAt and columnAt
            // expect. The event isn't consumed, so the grid still receives it for its own
            // selection work.
            const QPoint lPunto = static_cast<QMouseEvent *>(event)->position().toPoint();
            ui::runGuarded(this, [&] {
                StringGrid1MouseMove(lGrilla, lGrilla->columnAt(lPunto.x()),
                                     lGrilla->rowAt(lPunto.y()));
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TZQBE::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ui::runGuarded(this, [this, event] { FormKeyPress(event->key()); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TZQBE::FormKeyPress(int pInTecla)
{
    if (pInTecla == Qt::Key_Return || pInTecla == Qt::Key_Enter)
        done(QDialog::Accepted);
}

void TZQBE::ZsCmbCodigo1Change()
{
    const int lInFila = FUi->StringGrid1->currentRow();
    // The code replaces the whole entry, whereas the popup menu in PruebaToken1Click appends to
    // it. Only the main grid is served, and the title row is left alone.
    if (lInFila >= 1 && FUi->ZsCmbCodigo1->currentIndex() >= 0)
        AsignarEntrada(lInFila, FUi->ZsCmbCodigo1->CodigoActual());
}

QTableWidget *TZQBE::GrillaActiva() const
{
    // While a cell is being edited the focus lies in its editor, a descendant of the grid, so the
    // ancestor test is needed besides the direct comparison. With the focus elsewhere the main
    // grid is used.
    const QWidget *lFoco = QApplication::focusWidget();
    for (QTableWidget *lGrilla : {FUi->StringGrid1, FUi->SGAdicContr, FUi->SGAdicEmple})
        if (lFoco && (lFoco == lGrilla || lGrilla->isAncestorOf(lFoco)))
            return lGrilla;
    return FUi->StringGrid1;
}

void TZQBE::PruebaToken1Click(int pInIndice)
{
    if (pInIndice < 0 || pInIndice >= int(std::size(kOperadores)))
        return;
    QTableWidget *lGrilla = GrillaActiva();
    const int lInFila = lGrilla->currentRow();
    if (lInFila < 1)
        return;
    // The code is added at the end of the cell, so "5" followed by the operator "o" gives "5 or ".
    // The blanks stored around a code keep it apart from what is typed next.
    const QString lStEntrada =
        Celda(lGrilla, lInFila, kColExpresion) + QString::fromUtf8(kOperadores[pInIndice].Codigo);
    AsignarCelda(lGrilla, lInFila, kColExpresion, lStEntrada);
    // An open editor holds its own copy of the text and would write it back over the cell when it
    // closes. It is therefore given the new text as well, with the cursor at the end so typing can
    // go on.
    auto *lEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (lEditor && lGrilla->isAncestorOf(lEditor)) {
        lEditor->setText(lStEntrada);
        lEditor->setCursorPosition(lStEntrada.size());
    }
}

void TZQBE::SetupFechaQBEClick(const QString &pStCaption)
{
    // Action captions may carry an ampersand marking a shortcut letter, which is not part of the
    // format. The choice affects dates picked from now on and masks loaded from saved selections,
    // not the masks already in the grid.
    FStFormatoFecha = QString(pStCaption).remove(u'&');
}

void TZQBE::ZsFchQBEClick()
{
    const QString lStElegida = FUi->ZsFchQBE->Fecha();
    // The unknown-date value means nothing was picked, and it is filtered out before the
    // conversion to a date.
    if (lStElegida == kFechaDesconocida)
        return;
    const QString lStFecha = rtl::formatDateTime(FStFormatoFecha, rtl::strToDate(lStElegida));
    const int lInFila = FUi->StringGrid1->currentRow();
    if (lInFila < 1)
        return;
    // An untouched mask is removed first, so the picked date takes its place without quotes. Any
    // other entry is kept and the date follows it in apostrophes: with dd/mm/yyyy, ">=" becomes
    // ">= '15/03/2024'". The comparison uses the opening format because that is what the mask was
    // written with.
    if (Entrada(lInFila).trimmed() == FStFormatoSesion)
        AsignarEntrada(lInFila, QString());
    const QString lStEntrada = Entrada(lInFila).trimmed();
    AsignarEntrada(lInFila, lStEntrada.isEmpty()
                                ? lStFecha
                                : lStEntrada + QStringLiteral(" '") + lStFecha + u'\'');
}

void TZQBE::Edit1Change()
{
    BuscarCampo(FUi->Edit1->text());
}

void TZQBE::BuscarCampo(const QString &pStTexto)
{
    if (pStTexto.isEmpty())
        return;
    QTableWidget *lGrilla = FUi->StringGrid1;
    for (int r = 1; r < lGrilla->rowCount(); ++r) {
        // The search takes the first description containing the text, ignoring letter case, and
        // stops there. If none matches, the current cell stays where it was.
        if (!Celda(lGrilla, r, kColDescripcion).contains(pStTexto, Qt::CaseInsensitive))
            continue;
        StringGrid1SelectCell(kColExpresion, r);
        lGrilla->scrollToItem(lGrilla->item(r, kColExpresion), QAbstractItemView::PositionAtTop);
        // Moving the current cell must not open its editor: the editor would
        // take the focus from the search box while the user still types.
        const QAbstractItemView::EditTriggers lDisparadores = lGrilla->editTriggers();
        lGrilla->setEditTriggers(lDisparadores & ~QAbstractItemView::CurrentChanged);
        lGrilla->setCurrentCell(r, kColExpresion);
        lGrilla->setEditTriggers(lDisparadores);
        return;
    }
}

void TZQBE::ActivarFiltro(QTableWidget *pGrilla, bool pBoActivo)
{
    // Switching a filter off also erases its values, so a grid whose box is cleared has nothing
    // left for LeerFiltros to pick up. Ticking the box again starts from empty cells.
    pGrilla->setEnabled(pBoActivo);
    PintarFondo(pGrilla, pBoActivo ? QPalette::ToolTipBase : QPalette::Button);
    if (pBoActivo) {
        pGrilla->setEditTriggers(QAbstractItemView::AllEditTriggers);
        return;
    }
    for (int r = 1; r < pGrilla->rowCount(); ++r)
        AsignarCelda(pGrilla, r, 1, QString());
}

void TZQBE::PintarFondo(QTableWidget *pGrilla, QPalette::ColorRole pRol)
{
    // The colour is looked up in the dialog's palette and set only on a copy of the grid's own, so
    // other controls keep theirs.
    QPalette lColores = pGrilla->palette();
    lColores.setColor(QPalette::Base, palette().color(pRol));
    pGrilla->setPalette(lColores);
}

void TZQBE::CBAdicContrClick()
{
    ActivarFiltro(FUi->SGAdicContr, FUi->CBAdicContr->isChecked());
}

void TZQBE::CBAdicEmpleClick()
{
    ActivarFiltro(FUi->SGAdicEmple, FUi->CBAdicEmple->isChecked());
}

// ---- ordering list ------------------------------------------------------

QString TZQBE::Direccion() const
{
    return FUi->RdBtnDesc->isChecked() ? kSufijoDesc : kSufijoAsc;
}

void TZQBE::SpdBtnCriterioClick()
{
    const int lInFila = FUi->StringGrid1->currentRow();
    if (lInFila < 1)
        return;
    const QString lStCampo = Celda(FUi->StringGrid1, lInFila, kColCampo);
    // A column may appear once in the ordering, whatever its direction: with "COD_EMPR - ASC"
    // listed, adding it as DESC does nothing. The direction of a listed entry is changed with the
    // radio buttons.
    for (int i = 0; i < FUi->ListBoxO->count(); ++i)
        if (ColumnaOrden(FUi->ListBoxO->item(i)->text()) == lStCampo)
            return;
    FUi->ListBoxO->addItem(lStCampo + Direccion());
}

void TZQBE::RdGrpOrdenClick()
{
    // The old direction is cut off before the new one is added, so repeated clicks don't pile up
    // suffixes. With no entry selected the buttons only set the direction for the next one added.
    if (QListWidgetItem *lItem = FUi->ListBoxO->currentItem())
        lItem->setText(ColumnaOrden(lItem->text()) + Direccion());
}

void TZQBE::SpbArribaClick()
{
    QListWidget *lLista = FUi->ListBoxO;
    const int i = lLista->currentRow();
    if (i > 0) {
        // takeItem removes the entry without deleting it, and it is put back one place higher. The
        // row is then selected again so that repeated clicks keep moving the same entry.
        lLista->insertItem(i - 1, lLista->takeItem(i));
        lLista->setCurrentRow(i - 1);
    }
    lLista->setFocus();
}

void TZQBE::SpbAbajoClick()
{
    QListWidget *lLista = FUi->ListBoxO;
    const int i = lLista->currentRow();
    if (i >= 0 && i + 1 < lLista->count()) {
        // Once the entry is taken out, its successor slides into place i, so inserting at i + 1
        // puts it just after that one. From A, B, C with i at 0 the list becomes B, A, C.
        lLista->insertItem(i + 1, lLista->takeItem(i));
        lLista->setCurrentRow(i + 1);
    }
}

void TZQBE::SpdBttnBorradoClick()
{
    // Deleting a list item also detaches it from its list, and with no current item this deletes a
    // null pointer, which does nothing.
    delete FUi->ListBoxO->currentItem();
}

// ---- clearing, accepting, closing ---------------------------------------

void TZQBE::SpdBttnLimpiarClick()
{
    // Date rows return to the opening mask and not to empty text, as when the dialog was first
    // filled. The ordering list is not touched.
    for (int r = 1; r < FUi->StringGrid1->rowCount(); ++r)
        AsignarEntrada(r,
                       Celda(FUi->StringGrid1, r, kColTipo) == u"D" ? FStFormatoSesion : QString());
    for (QCheckBox *lCaja : CajasEstado())
        lCaja->setChecked(false);
    FUi->CBAdicContr->setChecked(false);
    FUi->CBAdicEmple->setChecked(false);
    // setChecked doesn't emit clicked, so the filter grids have to be emptied and disabled by hand
    // here.
    ActivarFiltro(FUi->SGAdicContr, false);
    ActivarFiltro(FUi->SGAdicEmple, false);
}

void TZQBE::SpdBttnAceptarClick()
{
    const auto lEstados = CajasEstado();
    const bool lBoEstado = std::any_of(lEstados.begin(), lEstados.end(),
                                       [](const QCheckBox *c) { return c->isChecked(); });
    // Ticked filters or state boxes already narrow the result, so the question about selecting all
    // records is dropped for this call. The flag has to be cleared before done, which asks it
    // through FormClose.
    if (FUi->CBAdicContr->isChecked() || FUi->CBAdicEmple->isChecked() || lBoEstado)
        gBoPreguntarTodoQBE = false;
    done(QDialog::Accepted);
}

void TZQBE::SpdBttnCancelarClick()
{
    done(QDialog::Rejected);
}

void TZQBE::done(int pInResultado)
{
    // A cell still being edited keeps its text only once its editor lets go.
    if (QWidget *lFoco = QApplication::focusWidget(); lFoco && isAncestorOf(lFoco))
        lFoco->clearFocus();
    // Only an explicit refusal from FormClose keeps the dialog open. The focus was released first
    // so that FormClose, and MostrarQBE afterwards, read the text of the last cell edited.
    bool lBoCierra = true;
    ui::runGuarded(this, [&] { lBoCierra = FormClose(pInResultado); });
    if (lBoCierra)
        QDialog::done(pInResultado);
}

bool TZQBE::FormClose(int pInResultado)
{
    if (pInResultado != QDialog::Accepted)
        return true;
    // Blank entries state nothing, here as in the composition; the date mask
    // still counts as an entry for the restrict switch.
    bool lBoTodasEnBlanco = true;
    // The two flags differ on the date mask: a grid holding nothing but masks is not all blank, so
    // the restricted case lets it pass, while the unrestricted case may still ask for
    // confirmation. Both start as true, so a grid without data rows counts as empty for both
    // tests.
    bool lBoSinCriterio = true;
    for (int r = 1; r < FUi->StringGrid1->rowCount(); ++r) {
        lBoTodasEnBlanco = lBoTodasEnBlanco && Entrada(r).trimmed().isEmpty();
        lBoSinCriterio = lBoSinCriterio && EntradaSinCriterio(Entrada(r), FStFormatoSesion);
    }
    if (gBoRestringirQBE && lBoTodasEnBlanco) {
        ui::messageBox(QStringLiteral("Query Restringido a Filtrar Siempre"),
                       ui::MessageKind::Warning, ui::MessageButton::Ok, QString());
        return false;
    }
    if (!gBoRestringirQBE && gBoPreguntarTodoQBE && lBoSinCriterio &&
        !ui::confirm(QStringLiteral("Consulta Todos los Registros ?"), QString()))
        return false;
    // This only informs. By now the dialog is certain to close, so the user isn't warned about
    // criteria in an attempt that is then refused.
    AvisarCriteriosIgnorados();
    return true;
}

void TZQBE::AvisarCriteriosIgnorados() const
{
    // A text in apostrophes would end the quoting of the condition, so the
    // composition leaves it out; the user learns which row and how to write it.
    // A condition that would reach past its parentheses is left out too.
    QStringList lLineas;
    for (int r = 1; r < FUi->StringGrid1->rowCount(); ++r) {
        const QString lStEntrada = Entrada(r);
        const QString lStTipo = Celda(FUi->StringGrid1, r, kColTipo);
        const QString lStMotivo = MotivoCriterioFueraDeGrupo(lStEntrada, lStTipo);
        // A row gets at most one message, and this reason comes before the apostrophe one. Passing
        // both texts in a single arg call fills the places together, so a "%2" inside a
        // description isn't mistaken for one.
        if (!lStMotivo.isEmpty() && !EntradaSinCriterio(lStEntrada, FStFormatoSesion)) {
            lLineas << QStringLiteral("El criterio de «%1» se ignoró: %2.")
                           .arg(Celda(FUi->StringGrid1, r, kColDescripcion).trimmed(), lStMotivo);
            continue;
        }
        if (!TextoConApostrofe(lStEntrada, lStTipo))
            continue;
        QString lStLinea = QStringLiteral("El criterio de «%1» se ignoró: un texto se escribe sin "
                                          "comillas simples.")
                               .arg(Celda(FUi->StringGrid1, r, kColDescripcion).trimmed());
        // The advice is built from the user's own entry: for 'ABC' it proposes ABC. An entry made
        // only of apostrophes leaves nothing to propose, so its message ends without the advice.
        const QString lStSinComillas = QString(lStEntrada).remove(u'\'').trimmed();
        if (!lStSinComillas.isEmpty())
            lStLinea += QStringLiteral(" Escriba %1 en lugar de %2.")
                            .arg(lStSinComillas, lStEntrada.trimmed());
        lLineas << lStLinea;
    }
    if (!lLineas.isEmpty())
        ui::messageBox(lLineas.join(u'\n'), ui::MessageKind::Warning, ui::MessageButton::Ok,
                       QString());
}

// ---- saved selections ---------------------------------------------------

QString TZQBE::CarpetaConsultas() const
{
    return rtl::suitePath(kCarpetaConsultas + FNameOwner);
}

QString TZQBE::ArchivoConsulta(const QString &pStFileName) const
{
    // The check sits where the path is built, so reading, writing and renaming can't reach outside
    // the owner's folder. "SQL001" becomes that folder followed by SQL001.zqb.
    if (!NombreConsultaValido(pStFileName))
        throw rtl::InOutError(QStringLiteral("Nombre de consulta no válido: %1").arg(pStFileName));
    return rtl::suitePath(kCarpetaConsultas + FNameOwner + u'\\' + pStFileName +
                          kExtensionConsulta);
}

void TZQBE::SetupConsultas()
{
    FUi->LstVwConsulta->clear();
    // The counter is reset before the early return, so a missing folder leaves an empty list with
    // a count of zero. It later numbers new selections and limits the movement through the list.
    FConsultas = 0;
    const QDir lCarpeta(CarpetaConsultas());
    if (FNameOwner.isEmpty() || !lCarpeta.exists())
        return;
    const QStringList lArchivos = lCarpeta.entryList({QStringLiteral("*") + kExtensionConsulta},
                                                     QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &lStArchivo : lArchivos) {
        auto *lItem = new QListWidgetItem(lStArchivo.chopped(kExtensionConsulta.size()));
        AsignarImagen(lItem, kImagenConsulta);
        FUi->LstVwConsulta->addItem(lItem);
    }
    FConsultas = quint16(lArchivos.size());
}

void TZQBE::SpdBttnNuevaClick()
{
    ++FConsultas;
    if (!QDir().mkpath(CarpetaConsultas()))
        throw rtl::InOutError(
            QStringLiteral("No se pudo crear la carpeta %1").arg(CarpetaConsultas()));
    // The number is padded to three digits, so a count of 7 gives SQL007, and from 1000 on the
    // name simply grows longer. mkpath also succeeds when the folder is already there.
    const QString lStNombre = QStringLiteral("SQL%1").arg(FConsultas, 3, 10, QLatin1Char('0'));
    auto *lItem = new QListWidgetItem(lStNombre);
    AsignarImagen(lItem, kImagenConsulta);
    FUi->LstVwConsulta->addItem(lItem);
    GuardarExpresion(lStNombre);
    GuardarOrdenamiento(lStNombre);
}

void TZQBE::GuardarExpresion(const QString &pStFileName)
{
    rtl::IniFile lArchivo(ArchivoConsulta(pStFileName));
    // A row of blanks is written (as an empty value) like any typed entry, so
    // the file holds what the grid shows; only an untouched row keeps a key
    // the file already had.
    for (int r = 1; r < FUi->StringGrid1->rowCount(); ++r)
        if (!Entrada(r).isEmpty())
            lArchivo.writeString(kSeccionSQL, Celda(FUi->StringGrid1, r, kColCampo),
                                 LimpiarSaltos(Entrada(r)));
}

void TZQBE::GuardarOrdenamiento(const QString &pStFileName)
{
    rtl::IniFile lArchivo(ArchivoConsulta(pStFileName));
    // The position is the key, so the file holds 0, 1, 2 and so on with the suffixed entries as
    // values. VisualizaConsulta rebuilds the list from the keys in the order the section returns
    // them.
    for (int i = 0; i < FUi->ListBoxO->count(); ++i)
        lArchivo.writeString(kSeccionOrden, QString::number(i), FUi->ListBoxO->item(i)->text());
}

void TZQBE::VisualizaConsulta(const QString &pStFileName)
{
    rtl::IniFile lArchivo(ArchivoConsulta(pStFileName));
    // Loading replaces the ordering list and every entry of the grid; nothing typed before is
    // merged in. Values are found by column name, so a file still fits after rows have been
    // dragged to another order.
    FUi->ListBoxO->clear();
    const QChar lChSeparador = rtl::formatSettings().dateSeparator;
    for (int r = 1; r < FUi->StringGrid1->rowCount(); ++r) {
        const QString lStCampo = Celda(FUi->StringGrid1, r, kColCampo);
        if (Celda(FUi->StringGrid1, r, kColTipo) == u"D") {
            const QString lStGuardado = lArchivo.readString(kSeccionSQL, lStCampo);
            // A mask saved in another date format shows the current one.
            if (TieneParMascaraFecha(lStGuardado, lChSeparador) &&
                lStGuardado.trimmed() != FStFormatoFecha.trimmed())
                lArchivo.writeString(kSeccionSQL, lStCampo, FStFormatoFecha.trimmed());
        }
        const QString lStValor = LimpiarSaltos(lArchivo.readString(kSeccionSQL, lStCampo));
        // The cleaned value is written back as well as shown, so merely opening a selection
        // updates its file and gives each column of the grid a key.
        lArchivo.writeString(kSeccionSQL, lStCampo, lStValor);
        AsignarEntrada(r, lStValor);
    }
    for (const QString &lStClave : lArchivo.readSection(kSeccionOrden))
        FUi->ListBoxO->addItem(lArchivo.readString(kSeccionOrden, lStClave));
}

bool TZQBE::BorraConsulta(const QString &pStFileName)
{
    // The name is tested first because ArchivoConsulta throws on a bad one, while here a bad name
    // is just a false result. A file that can't be removed also gives false.
    return NombreConsultaValido(pStFileName) && QFile::remove(ArchivoConsulta(pStFileName));
}

void TZQBE::CargarItem(int pInFila)
{
    QListWidget *lLista = FUi->LstVwConsulta;
    // The row has to exist, since the item is used without a null check; SpdBttnAnteriorClick
    // tests the range beforehand. The click handler is called directly because changing the row in
    // code doesn't emit itemClicked.
    lLista->setCurrentRow(pInFila);
    lLista->item(pInFila)->setSelected(true);
    LstVwConsultaClick();
}

void TZQBE::LstVwConsultaClick()
{
    QListWidget *lLista = FUi->LstVwConsulta;
    // All items go back to the plain icon before the current one is marked, so at most one shows
    // the mark.
    for (int i = 0; i < lLista->count(); ++i)
        AsignarImagen(lLista->item(i), kImagenConsulta);
    QListWidgetItem *lActual = lLista->currentItem();
    if (!lActual)
        return;
    AsignarImagen(lActual, kImagenConsultaActual);
    VisualizaConsulta(lActual->text());
}

void TZQBE::SpdBttnAnteriorClick(bool pBoSiguiente)
{
    QListWidget *lLista = FUi->LstVwConsulta;
    // The focused item before the list takes the focus: a list taking it
    // with no current item makes its first one current.
    const int lInActual = lLista->currentRow();
    lLista->setFocus();
    // With nothing current, either direction starts at the first selection, if there is one.
    if (lInActual < 0) {
        if (lLista->count() > 0)
            CargarItem(0);
        return;
    }
    const int lInDestino = pBoSiguiente ? lInActual + 1 : lInActual - 1;
    // The movement stops at both ends without wrapping: on the last of three, index 2, the next
    // would be 3 and nothing is loaded.
    if (lInDestino >= 0 && lInDestino < FConsultas && lInDestino < lLista->count())
        CargarItem(lInDestino);
}

void TZQBE::SpdBttnBorraConsultaClick()
{
    QListWidgetItem *lItem = FUi->LstVwConsulta->currentItem();
    // The file goes first, and the item and the count follow only if it was really removed, so a
    // failed deletion leaves the selection listed.
    if (!lItem || !BorraConsulta(lItem->text()))
        return;
    --FConsultas;
    delete lItem;
}

void TZQBE::Borrar1Click()
{
    SpdBttnBorraConsultaClick();
}

void TZQBE::Renombrar1Click()
{
    QListWidgetItem *lItem = FUi->LstVwConsulta->currentItem();
    if (!lItem)
        return;
    // The old name is kept to find the file afterwards, and a non-empty value also marks a rename
    // in progress. The item is made editable just for this edit, since list items aren't editable
    // by default.
    FStNombreEditado = lItem->text();
    lItem->setFlags(lItem->flags() | Qt::ItemIsEditable);
    FUi->LstVwConsulta->editItem(lItem);
}

void TZQBE::LstVwConsultaEdited(QListWidgetItem *pItem)
{
    if (!pItem || FStNombreEditado.isEmpty())
        return;
    // Taking the old name and clearing it in one step ends the rename, so another closeEditor
    // signal finds nothing to do. The editable flag is removed before any of the exits below.
    const QString lStAnterior = std::exchange(FStNombreEditado, QString());
    pItem->setFlags(pItem->flags() & ~Qt::ItemIsEditable);
    const QString lStNuevo = pItem->text().trimmed();
    if (lStNuevo == lStAnterior)
        return;
    if (!NombreConsultaValido(lStNuevo)) {
        // The editor has already put the new text into the item, so the old one is restored before
        // the exception leaves. The list then still shows the name the file really has.
        pItem->setText(lStAnterior);
        throw rtl::InOutError(QStringLiteral("Nombre de consulta no válido: %1").arg(lStNuevo));
    }
    const QString lStOrigen = ArchivoConsulta(lStAnterior);
    const QString lStDestino = ArchivoConsulta(lStNuevo);
    // An existing selection is never overwritten: a taken name is refused just like a failed
    // rename, and both restore the old text.
    if (QFile::exists(lStDestino) || !QFile::rename(lStOrigen, lStDestino)) {
        pItem->setText(lStAnterior);
        throw rtl::InOutError(
            QStringLiteral("No se pudo renombrar %1 como %2").arg(lStOrigen, lStDestino));
    }
    // The trimmed text is put back so the item matches the file name exactly; it is later used as
    // it stands to open or delete the file.
    pItem->setText(lStNuevo);
}

// The dialog the selection buttons show.
namespace
{
// The lambda runs while the program's static objects are initialised, so the dialog is registered
// without an explicit call. The constant exists only to give that call a place, and each request
// creates a new dialog owned by the caller.
const bool kRegistrado = [] {
    RegistrarDialogoQBE([](QWidget *AOwner) { return std::make_unique<TZQBE>(AOwner); });
    return true;
}();
} // namespace
