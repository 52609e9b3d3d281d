/*
 * Runs the life of a process form, from building its controls to telling the server that the
 * program has ended. The constructor wires only what needs no session; the first show event runs
 * FormCreate, which connects, logs in and spreads the reply kept in RespuestaLogin over the
 * session values that later handlers read. A company change renews the selection, the status
 * panels and the list of variables. A filter installed on the whole application supplies key
 * handling, the logo click and hover hints. The session steps depend on their order, and closing
 * waits while a process is running.
 */
#include "framework/forms/UGnProce.h"

#include "ui_UGnProce.h"

#include "controls/NavegadorDatos.h"
#include "controls/ZsCmCod.h"
#include "controls/ZsFecha.h"
#include "data/UConsultaTemporal.h"
#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "data/USDataSource.h"
#include "dialogs/PBJustOne.h"
#include "dialogs/UDlgVaneflags.h"
#include "dialogs/UGnAcerc.h"
#include "framework/UGnConsecutivos.h"
#include "framework/UGnLogin.h"
#include "framework/UGnPermisos.h"
#include "framework/UGnProceExportar.h"
#include "framework/UGnSesion.h"
#include "notes/ZNotas.h"
#include "qbe/ZDBQBEGrupo.h"
#include "qbe/forms/ZDBQBE.h"

#include "db/Definition.h"
#include "db/Field.h"
#include "db/Params.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/IniFile.h"
#include "rtl/OsInfo.h"
#include "rtl/Paths.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"
#include "ui/DBLookupComboBox.h"
#include "ui/FileDialog.h"
#include "ui/FocusMark.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"
#include "ui/Modal.h"
#include "ui/Resources.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

namespace
{

const QString kStAyudaIni = QStringLiteral("c:\\Lurien\\Version\\help.ini");
const QString kStTextosIni = QStringLiteral("c:\\Lurien\\Version\\textos.ini");
constexpr int kInCursorAyuda = 5;

// A maximum size of zero or less sets no limit.
int LimiteMaximo(int pInLimite)
{
    // QWIDGETSIZE_MAX is Qt's own value for no maximum. Passing zero on to Qt would instead shrink
    // the widget to nothing, so 582 stays 582 while 0 and -18 both become QWIDGETSIZE_MAX.
    return pInLimite > 0 ? pInLimite : QWIDGETSIZE_MAX;
}

void ColorearFondo(QWidget *pControl, const QColor &pColor)
{
    // Works on a copy of the control's palette, so its other colour roles survive the change.
    QPalette lPaleta = pControl->palette();
    lPaleta.setColor(QPalette::Window, pColor);
    pControl->setPalette(lPaleta);
    // Without this a child widget such as a label lets its parent's background show through, and
    // the new colour would not be seen.
    pControl->setAutoFillBackground(true);
}

// The info-background colour (the colour of hints).
QColor ColorInfo()
{
    return QApplication::palette().color(QPalette::ToolTipBase);
}

// The element of the reply, or empty when the reply is shorter.
rtl::Variant Elemento(const rtl::Variant &pRespuesta, int pInIndice)
{
    return TFrmCliAncestro::ValOfVarArray(pRespuesta, pInIndice);
}

QString TextoElemento(const rtl::Variant &pRespuesta, int pInIndice)
{
    return rtl::varToStr(Elemento(pRespuesta, pInIndice));
}

bool VerdadElemento(const rtl::Variant &pRespuesta, int pInIndice)
{
    const rtl::Variant lValor = Elemento(pRespuesta, pInIndice);
    // A missing, empty or null element counts as false; it is tested first so that toBool runs
    // only on a real value.
    return !rtl::varIsEmptyOrNull(lValor) && lValor.toBool();
}

bool EsRejillaDatos(const QWidget *pControl)
{
    return qobject_cast<const ui::DBGrid *>(pControl) != nullptr;
}

// A control of a data grid (its view, a cell's editor) stands for the grid.
bool EnRejillaDatos(const QWidget *pControl, const QWidget *pForma)
{
    // Starts with the control itself and climbs to the form or the top of the parent chain. For a
    // cell editor inside a grid's viewport the third step finds the grid; a grid outside the form
    // is never reached.
    for (; pControl != nullptr && pControl != pForma; pControl = pControl->parentWidget())
        if (EsRejillaDatos(pControl))
            return true;
    return false;
}

} // namespace

TFrmFormaProcesos::TFrmFormaProcesos(QWidget *AOwner)
    : TFrmCliAncestro(AOwner), FUi(std::make_unique<Ui::TFrmFormaProcesos>())
{
    FUi->setupUi(this);
    // Set before the form is first shown, because Qt hides a visible widget when its window flags
    // change.
    setWindowFlag(Qt::FramelessWindowHint);
    // These members are plain copies of the pointers that setupUi created. The objects belong to
    // the form's Qt tree, so nothing here deletes them.
    MnMnuPrincipal = FUi->MnMnuPrincipal;
    MnuExportar = FUi->MnuExportar;
    Texto1 = FUi->Texto1;
    XML1 = FUi->XML1;
    MnuParametros = FUi->MnuParametros;
    MnuIGnVanef = FUi->MnuIGnVanef;
    Vacio01 = FUi->Vacio01;
    GridPanel1 = FUi->GridPanel1;
    PnlMenu = FUi->PnlMenu;
    NotasLurien = FUi->NotasLurien;
    cmbEmpresa = FUi->cmbEmpresa;
    PnlLurieN = FUi->PnlLurieN;
    ImgLurieN = FUi->ImgLurieN;
    PnlFrmPrncpal = FUi->PnlFrmPrncpal;
    Panel2 = FUi->Panel2;
    ScBFrm = FUi->ScBFrm;
    ScBFrmContenido = FUi->ScBFrmContenido;
    PnlOkCancel = FUi->PnlOkCancel;
    ZSDBQbe1 = FUi->ZSDBQbe1;
    BitBtnAyuda = FUi->BitBtnAyuda;
    BitBtnAcepta = FUi->BitBtnAcepta;
    BitBtnCancela = FUi->BitBtnCancela;
    Panel3 = FUi->Panel3;
    ProgressBar1 = FUi->ProgressBar1;
    PnlStatus = FUi->PnlStatus;
    PD = FUi->PD;
    pnlEmpresa = FUi->pnlEmpresa;
    pnlUsuario = FUi->pnlUsuario;
    pnlPrograma = FUi->pnlPrograma;
    PnlMotor = FUi->PnlMotor;
    // Hints overwrite the text of PD, so the designer's text is kept for MostrarAyuda and
    // ObjectMouseLeave to put back.
    FStTextoPD = PD->text();

    // The stored properties the designer file cannot hold.
    NotasLurien->SetTituloForma(QStringLiteral("LurieN - Procesos"));
    ImgLurieN->setPixmap(ui::resourcePicture(QStringLiteral("LOGO")));
    QPalette lPaletaEmpresa = cmbEmpresa->palette();
    lPaletaEmpresa.setColor(QPalette::Base, ColorInfo());
    lPaletaEmpresa.setColor(QPalette::Button, ColorInfo());
    cmbEmpresa->setPalette(lPaletaEmpresa);
    ZSDBQbe1->setText(QStringLiteral("&Selección"));
    ZSDBQbe1->setToolTip(QStringLiteral("Selección y ordenamientos"));
    ZSDBQbe1->setPermiteFiltro(false);
    ZSDBQbe1->setFixedSize(110, 30);
    // The default button's outline is the same with the focus as without.
    ui::markFocus(BitBtnAcepta);

    // The definition supplies the data components, so it has to be loaded before they are looked
    // up by name.
    db::loadDefinition(this, QStringLiteral(":/framework/UGnProce.dfm.json"));
    DCOMCnction = db::component<SDCOMConnection>(this, QStringLiteral("DCOMCnction"));
    DtsFrm = db::component<SDataSource>(this, QStringLiteral("DtsFrm"));
    CdsTemporal = db::component<SClientDataSet>(this, QStringLiteral("CdsTemporal"));
    QryGnUempr = db::component<SClientDataSet>(this, QStringLiteral("QryGnUempr"));
    CdsGnEmpre = db::component<SClientDataSet>(this, QStringLiteral("CdsGnEmpre"));
    PBJustOne1 = new TPBJustOne(this);
    PBJustOne1->setObjectName(QStringLiteral("PBJustOne1"));

    // The activated signal comes only from a choice by the user. Filling the combo or setting its
    // index in code does not emit it, which is why InicializarSeleccion calls cmbEmpresaChange
    // itself.
    ui::connectGuarded(cmbEmpresa, &QComboBox::activated, this,
                       &TFrmFormaProcesos::cmbEmpresaChange);
    // The host's click event of the notes button, before the notes open.
    NotasLurien->OnClick = [this](TZNotas &) { NotasLurienClick(); };
    ui::connectGuarded(Texto1, &QAction::triggered, this, &TFrmFormaProcesos::Texto1Click);
    ui::connectGuarded(XML1, &QAction::triggered, this, &TFrmFormaProcesos::XML1Click);
    ui::connectGuarded(MnuIGnVanef, &QAction::triggered, this,
                       &TFrmFormaProcesos::MnuIGnVanefClick);
    ui::connectGuarded(BitBtnAyuda, &QPushButton::clicked, this,
                       &TFrmFormaProcesos::BitBtnAyudaClick);
    ui::connectGuarded(BitBtnCancela, &QPushButton::clicked, this,
                       &TFrmFormaProcesos::BitBtnCancelaClick);
    // Key preview: the form sees the keys of its controls first.
    qApp->installEventFilter(this);

    // Comes after the copies above because it adds an action to MnuParametros.
    GnProceFormCreate();
}

TFrmFormaProcesos::~TFrmFormaProcesos()
{
    FormDestroy();
}

// Finds the application object on each call and throws when there is none, so callers can use the
// reference without a null test.
ui::Application &TFrmFormaProcesos::Aplicacion() const
{
    ui::Application *lAplicacion = ui::Application::forObject(this);
    if (!lAplicacion)
        throw rtl::Exception(QStringLiteral("La forma de proceso no tiene aplicación"));
    return *lAplicacion;
}

void TFrmFormaProcesos::GnProceFormCreate()
{
    gLstComponentes = std::make_unique<TZListComponents>();
    auto *lMnuDependInfo = new QAction(QStringLiteral("Librerías Vinculadas"));
    lMnuDependInfo->setObjectName(QStringLiteral("MnuParametrosDependInfo"));
    ui::connectGuarded(lMnuDependInfo, &QAction::triggered, this,
                       &TFrmFormaProcesos::MostrarLibreriasEnlazadas);
    // The action has no parent and addAction does not take ownership, so this list is its only
    // owner. When the list frees it, Qt removes it from the menu.
    gLstComponentes->Add(lMnuDependInfo);
    MnuParametros->addAction(lMnuDependInfo);
    // The scroll box keeps to the left, top and right: its layout does so.
}

// --- show ---------------------------------------------------------------------

void TFrmFormaProcesos::showEvent(QShowEvent *event)
{
    TFrmCliAncestro::showEvent(event);
    // Measured at show time rather than in the constructor, because a derived form adds its
    // controls after this base constructor has finished.
    AjustarTamanoMinimo();
    UbicarPnlOkCancel();
    // Embedding shows the form again; the session opens once.
    if (FBoMostrada || event->spontaneous())
        return;
    // Set before the session opens: a message box during login runs its own event loop, in which a
    // second show event could otherwise start another login.
    FBoMostrada = true;
    // The application's modal signals are connected first, so those sent while FormCreate is
    // running already reach the form.
    ui::runGuarded(this, [this] {
        ConectarEventosAplicacion();
        FormCreate();
    });
}

void TFrmFormaProcesos::FormCreate()
{
    ui::Application &lAplicacion = Aplicacion();
    lAplicacion.setTitle(NotasLurien->TituloForma());
    // value(0) gives an empty string when the machine reports no IPv4 address.
    gStIP = rtl::ipv4Addresses().value(0);

    ZSDBQbe1->setAutoRaise(false);
    DecorarComponentes();

    // Has to run before the login request is built, since it settles the user, company and user
    // type that the request carries.
    AsignarSesion();

    // The application keeps the two handlers below and may outlive the form. The guarded pointer
    // turns null when the form is destroyed: hints are then ignored and exceptions go to the
    // application's own display.
    const QPointer<TFrmFormaProcesos> lForma(this);
    lAplicacion.setOnHint([lForma] {
        if (lForma)
            lForma->MostrarAyuda();
    });
    lAplicacion.setOnException([lForma, &lAplicacion](const std::exception &E) {
        if (lForma)
            lForma->AppException(E);
        else
            lAplicacion.showException(E);
    });

    ConectarServidor(*DCOMCnction, gStTipoConexion, gStServidor);
    TSolicitudLogin lSolicitud;
    lSolicitud.SesionMenu = gStSesionMenu;
    lSolicitud.Usuario = gStUsuario;
    lSolicitud.DatoSesion = gStDatoSesion;
    lSolicitud.TipoUsuario = gStTipoUsuario;
    lSolicitud.CodEmpr = rtl::strToInt(gStCodEmpr);
    lSolicitud.Programa = gStPrograma;
    lSolicitud.IP = gStIP;
    lSolicitud.TipoConexion = gStTipoConexion;
    // The reply is kept whole, because the verdict, the company list, the date format and the
    // server data are all read from it by position later.
    RespuestaLogin = ProgramLogin(*DCOMCnction, lSolicitud);

    ListaBeforePost = std::make_unique<QHash<const db::DataSet *, TManejadorBeforePost>>();
    gStMaquina = rtl::computerName();

    LeerMarcaLanzamiento();

    // After a refusal the application has already been asked to end, so permissions, notes and
    // companies are left alone and FBoSesionIniciada is not set.
    if (!VeredictoLogin())
        return;
    FBoSesionIniciada = true;

    lAplicacion.setTitle(NotasLurien->TituloForma());
    gStMotor = TextoElemento(RespuestaLogin, RespuestaLogin::Motor);
    // Replaces the launch value that AsignarSesion took apart with the server's one, which the
    // permission check on the next line uses. The company code is not derived again from it.
    gStEmpresaTipo = TextoElemento(RespuestaLogin, RespuestaLogin::EmpresaTipo);
    PgnVerificarPermisos();
    CablearComponentes();

    if (VerdadElemento(RespuestaLogin, RespuestaLogin::TieneEmpresas)) {
        // The combo is filled first because InicializarSeleccion reads its current company. The
        // date format goes to the selection buttons before ZSDBQbe1 is initialised.
        LlenarEmpresas();
        AplicarFormatoFecha();
        InicializarSeleccion();
        CursorAyudaYPrograma();
        NotasLurien->AsignarImagen(NotasLurien->ExistenNotas());
        AsignarDatosServidor();
    } else {
        ui::messageBox(TextoSinEmpresas(gStUsuario), ui::MessageKind::Error, ui::MessageButton::Ok,
                       lAplicacion.title());
        TerminarAplicacion();
    }
}

void TFrmFormaProcesos::AsignarSesion()
{
    gStUsuarioRed = rtl::osUserName();
    gBoCondicionQbe = false;
    // Both sides are upper-cased and compared as plain substrings, so "cod_clie = 5" matches a
    // field COD_CLIE. With no data set or no field named in the text, the flag stays false and
    // InicializarSeleccion does not apply the condition.
    const QString lStCondicion = gStCondicion.trimmed().toUpper();
    if (const db::DataSet *lSeleccion = ZSDBQbe1->Dataset())
        for (const db::Field *lCampo : lSeleccion->fields())
            if (lStCondicion.contains(lCampo->fieldName().toUpper()))
                gBoCondicionQbe = true;
    // A user handed over by the menu replaces the one already set; an empty one leaves gStUsuario
    // and the panel as they are.
    if (!gStUsuarioMenu.isEmpty()) {
        gStUsuario = gStUsuarioMenu;
        pnlUsuario->setText(gStUsuarioRed + u':' + gStUsuario);
        NotasLurien->SetUsuario(gStUsuario);
    }
    if (gStEmpresaTipo.isEmpty())
        return;
    const qsizetype lInTipo = PosicionTipoUsuario(gStEmpresaTipo);
    if (lInTipo < 0)
        throw rtl::Exception(QStringLiteral("Tipo de Usuario Inválido"));
    // The company is the digits in front of the letter: in "3DC" the letter
    // searched first is the "C", and the "D" before it is no part of the number.
    const QString lStAntes = gStEmpresaTipo.left(lInTipo);
    qsizetype lInDigitos = 0;
    while (lInDigitos < lStAntes.size() && lStAntes.at(lInDigitos).isDigit())
        ++lInDigitos;
    // For "3DC" the type letter is found at position 2, the text before it is "3D" and one digit
    // is counted, giving company "3" and user type "C". Without a leading digit the code is empty.
    gStCodEmpr = lStAntes.left(lInDigitos);
    // The starting company is kept apart because gStCodEmpr follows the combo; ColorPaneles
    // compares the two.
    gStCodEmprInicial = gStCodEmpr;
    gStTipoUsuario = gStEmpresaTipo.mid(lInTipo, 1);
}

void TFrmFormaProcesos::LeerMarcaLanzamiento()
{
    // What the marker holds is not used: taking it clears it for the next program.
    TomarParametrosLanzamiento(FLibrerias.Params);
    TomarMarcaRegistro();
}

// False means that the user has been told and the application asked to end, so the caller must
// stop there. The empty user is tested first and does not depend on the reply.
bool TFrmFormaProcesos::VeredictoLogin()
{
    if (gStUsuario.isEmpty()) {
        ui::messageBox(QStringLiteral("LurieN\rNo Existe Usuario de Conexión a LurieN!!"),
                       ui::MessageKind::Error, ui::MessageButton::Ok, windowTitle());
        TerminarAplicacion();
        return false;
    }
    if (VerdadElemento(RespuestaLogin, RespuestaLogin::Rechazado)) {
        // If the reason cannot be read from the reply or shown, a fixed text takes its place, so
        // the user still learns of the refusal before the program ends.
        try {
            ui::messageBox(QStringLiteral("LurieN\r") +
                               TextoElemento(RespuestaLogin, RespuestaLogin::MensajeRechazo),
                           ui::MessageKind::Error, ui::MessageButton::Ok, windowTitle());
        } catch (const std::exception &) {
            ui::messageBox(QStringLiteral("LurieN\rVerifique Permisos de Usuarios y Empresas. "
                                          "Bloqueado Acceso!"),
                           ui::MessageKind::Error, ui::MessageButton::Ok, windowTitle());
        }
        TerminarAplicacion();
        return false;
    }
    return true;
}

void TFrmFormaProcesos::TerminarAplicacion()
{
    FBoSesionIniciada = false;
    Aplicacion().terminate();
}

void TFrmFormaProcesos::PgnVerificarPermisos()
{
    // The leading :: calls the free function; inside the class the method of the same name would
    // hide it.
    const TPermisos lPermisos = ::PgnVerificarPermisos(gStUsuario, gStEmpresaTipo);
    AsignarPermisosSesion(lPermisos);
    if (lPermisos.Acceso) {
        PEjePerm();
        return;
    }
    ui::messageBox(kStSinPermisoPrograma, ui::MessageKind::Error, ui::MessageButton::Ok,
                   Aplicacion().title());
    TerminarAplicacion();
}

void TFrmFormaProcesos::PEjePerm()
{
    // The result has three states: no value leaves both buttons as they were, while true or false
    // sets the accept and selection buttons alike.
    const std::optional<bool> lBoHabilitar = ::PEjePerm(gStPermEjecucion, gStPermConsulta);
    if (!lBoHabilitar)
        return;
    BitBtnAcepta->setEnabled(*lBoHabilitar);
    ZSDBQbe1->setEnabled(*lBoHabilitar);
}

void TFrmFormaProcesos::LlenarEmpresas()
{
    // Codes and names arrive as two comma-separated texts paired by position: "1,3" with
    // "Norte,Sur" makes Sur company 3. A name therefore must not contain a comma.
    const QStringList lArCodigos =
        TextoElemento(RespuestaLogin, RespuestaLogin::CodigosEmpresas).split(u',');
    const QStringList lArNombres =
        TextoElemento(RespuestaLogin, RespuestaLogin::NombresEmpresas).split(u',');
    cmbEmpresa->clear();
    cmbEmpresa->setCodigos(lArCodigos);
    cmbEmpresa->addItems(lArNombres);
    // A company missing from the list gives -1, and the first entry is selected instead.
    const qsizetype lInEmpresa = lArCodigos.indexOf(gStCodEmpr);
    cmbEmpresa->setCurrentIndex(lInEmpresa < 0 ? 0 : int(lInEmpresa));
    Aplicacion().setTag(qint16(rtl::strToInt(cmbEmpresa->CodigoActual())));
}

void TFrmFormaProcesos::AplicarFormatoFecha()
{
    ui::Application &lAplicacion = Aplicacion();
    // The client date is parsed before gStFormatoFecha changes. When no date comes out, the zero
    // test further down leaves gStFechaCliente with the text it had.
    rtl::DateTime lDtFecha;
    if (!rtl::tryStrToDateTime(gStFechaCliente, lDtFecha))
        lDtFecha = rtl::DateTime();
    lAplicacion.setUpdateFormatSettings(false);
    gStFormatoFecha = TextoElemento(RespuestaLogin, RespuestaLogin::FormatoFecha);
    if (lDtFecha.value() != 0)
        gStFechaCliente = rtl::dateTimeToStr(lDtFecha);
    // findChildren returns descendants but not the object itself, so each component is tested
    // first and then searched.
    for (QObject *lComponente : lAplicacion.components()) {
        if (auto *lBoton = qobject_cast<TZSDBQbe *>(lComponente))
            lBoton->setFormatoFecha(gStFormatoFecha);
        for (TZSDBQbe *lBoton : lComponente->findChildren<TZSDBQbe *>())
            lBoton->setFormatoFecha(gStFormatoFecha);
    }
}

void TFrmFormaProcesos::InicializarSeleccion()
{
    ZSDBQbe1->Inicializar(false);
    // Sets gStCodEmpr from the combo, so the statement built below carries the company that is
    // really selected.
    cmbEmpresaChange();
    if (!gBoCondicionQbe)
        return;
    // Cleared before the outcome is known, so the launch condition is tried once and a refused one
    // is not repeated.
    gBoCondicionQbe = false;
    // The condition goes on the statement the selection captured, in
    // parentheses of its own so that it cannot reach other companies: the
    // company change has just left the "1=0" of an empty selection on the
    // data set, which stays when the condition is refused.
    const TCondicionAgrupada lCondicion = AgruparCondicion(gStCondicion);
    if (!lCondicion.Motivo.isEmpty()) {
        ui::messageBox(QStringLiteral("La condición de selección «%1» no se aplicó: %2.")
                           .arg(gStCondicion.trimmed(), lCondicion.Motivo),
                       ui::MessageKind::Warning, ui::MessageButton::Ok, Aplicacion().title());
        return;
    }
    if (auto *lSeleccion = qobject_cast<db::ClientDataSet *>(ZSDBQbe1->Dataset())) {
        // A non-zero Tag selects AND, for a statement that already has its WHERE; zero starts one.
        // With Tag 0, company 3 and "SELECT * FROM T", the text becomes "SELECT * FROM T WHERE
        // COD_EMPR = 3" followed by the grouped condition.
        const QString lStEnlace = ZSDBQbe1->Tag() != 0 ? QStringLiteral(" AND COD_EMPR = ")
                                                       : QStringLiteral(" WHERE COD_EMPR = ");
        lSeleccion->setCommandText(ZSDBQbe1->SQLOrig().trimmed() + lStEnlace + gStCodEmpr +
                                   lCondicion.Clausula);
        lSeleccion->open();
    }
}

void TFrmFormaProcesos::CursorAyudaYPrograma()
{
    Aplicacion().setCursor(kInCursorAyuda, ui::resourceCursor(QStringLiteral("AYUDA")));
    pnlPrograma->setText(gStPrograma);
}

void TFrmFormaProcesos::AsignarDatosServidor()
{
    gStSvrVersion = TextoElemento(RespuestaLogin, RespuestaLogin::VersionServidor);
    gStSvrDate = TextoElemento(RespuestaLogin, RespuestaLogin::FechaServidor);
    gInSesion = Elemento(RespuestaLogin, RespuestaLogin::Sesion).toInt();
    const rtl::Variant lHilos = Elemento(RespuestaLogin, RespuestaLogin::CantHilos);
    // A missing, null or zero thread count becomes 1, while 4 stays 4.
    gSmCantHilos =
        rtl::varIsEmptyOrNull(lHilos) || lHilos.toInt() == 0 ? qint16(1) : qint16(lHilos.toInt());
    const rtl::Variant lTraza = Elemento(RespuestaLogin, RespuestaLogin::Traza);
    // When the reply says nothing about tracing, gBoTraza keeps its earlier value.
    if (!rtl::varIsEmptyOrNull(lTraza))
        gBoTraza = lTraza.toBool();
    gStBaseDatos = TextoElemento(RespuestaLogin, RespuestaLogin::BaseDatos);
    gStServidorBD = TextoElemento(RespuestaLogin, RespuestaLogin::ServidorBD);
    Vacio01->setText(TextoBaseDatos(TextoElemento(RespuestaLogin, RespuestaLogin::Motor),
                                    gStBaseDatos, gStServidorBD, gStTipoConexion));
    // Comes after gBoTraza has been settled, because tracing overrides the engine's colour.
    ColorearFondo(PnlMotor, ColorMotor(gStMotor, gBoTraza));
}

// For "PG", "ventas", "srv1" and "TCP" the text reads Motor PG, Base ventas, Servidor srv1,
// Protocolo TCP. For "ORA" the base is left blank, ventas appears after Servidor and srv1 is not
// used.
QString TFrmFormaProcesos::TextoBaseDatos(const QString &pStMotor, const QString &pStBaseDatos,
                                          const QString &pStServidor,
                                          const QString &pStTipoConexion)
{
    QString lStTexto = QStringLiteral("    Motor :") + pStMotor;
    if (pStMotor != u"ORA")
        lStTexto += QStringLiteral("  Base: ") + pStBaseDatos + QStringLiteral("  Servidor: ") +
                    pStServidor;
    else
        lStTexto +=
            QStringLiteral("  Base:              ") + QStringLiteral("  Servidor: ") + pStBaseDatos;
    return lStTexto + QStringLiteral("     Protocolo: ") + pStTipoConexion;
}

// Tracing wins over the engine. Engine names must match in exact upper case; any other text gets
// the normal button colour.
QColor TFrmFormaProcesos::ColorMotor(const QString &pStMotor, bool pBoTraza)
{
    if (pBoTraza)
        return QColor(255, 255, 6);
    if (pStMotor == u"ORA")
        return QColor(255, 0, 0);
    if (pStMotor == u"MSSQL")
        return QColor(0, 0, 255);
    if (pStMotor == u"PG")
        return QColor(0, 128, 0);
    if (pStMotor == u"SQLITE")
        return QColor(0, 128, 128); // teal: none of the other engines' colours
    return QApplication::palette().color(QPalette::Button);
}

// --- suite components ---------------------------------------------------------

void TFrmFormaProcesos::DecorarComponentes()
{
    // The search goes through the whole tree, so it also reaches components that a derived form
    // placed on this one.
    for (QObject *lComponente : findChildren<QObject *>()) {
        if (auto *lNotas = qobject_cast<TZNotas *>(lComponente)) {
            if (lNotas->objectName() == u"NotasLurien") {
                lNotas->AsignarImagen(false);
                lNotas->setFixedSize(28, 28);
                ConEntradaSalida(lNotas);
            }
        } else if (auto *lFecha = qobject_cast<TZsFecha *>(lComponente)) {
            lFecha->setIcon(ui::resourceIcon(QStringLiteral("Fecha")));
            lFecha->setFixedSize(28, 28);
        } else if (auto *lQbe = qobject_cast<TZSDBQbe *>(lComponente)) {
            // ZSDBQbe1 already has its text and its 110 by 30 size from the constructor; the
            // treatment below would turn it into a 28 by 28 icon button.
            if (lQbe == ZSDBQbe1)
                continue;
            lQbe->setIcon(ui::resourceIcon(QStringLiteral("QBE")));
            lQbe->setFixedSize(28, 28);
            ConEntradaSalida(lQbe);
        } else if (auto *lNavegador = qobject_cast<TNavegadorDatos *>(lComponente)) {
            lNavegador->setFixedHeight(28);
            // Standard hints are only a default: a navigator that brings its own keeps them.
            if (lNavegador->Hints().isEmpty())
                lNavegador->setHints(TNavegadorDatos::HintsEstandar());
            for (int lInBoton = 0; lInBoton < kInBotonesNavegador; ++lInBoton)
                ConEntradaSalida(lNavegador->Boton(static_cast<TBotonNavegador>(lInBoton)));
        }
    }
}

// Marks the control with a dynamic property that eventFilter tests on Enter and Leave, which puts
// its tooltip in PD and takes it out again. A null control is ignored.
void TFrmFormaProcesos::ConEntradaSalida(QWidget *pControl)
{
    // The form's key preview filter sees the control's enter and leave too.
    if (pControl)
        pControl->setProperty("_lurien_hint_panel", true);
}

// Runs after the login because it hands out the connected server and the final user. Unlike
// DecorarComponentes it reaches every notes button on the form, whatever its name.
void TFrmFormaProcesos::CablearComponentes()
{
    const QString lStHint = QStringLiteral("Notas ") + Aplicacion().title();
    for (TZNotas *lNotas : findChildren<TZNotas *>()) {
        lNotas->SetServidor(DCOMCnction);
        lNotas->SetUsuario(gStUsuario);
        lNotas->SetForma(objectName());
        lNotas->setToolTip(lStHint);
    }
}

// --- company ------------------------------------------------------------------

void TFrmFormaProcesos::cmbEmpresaChange()
{
    ui::Application &lAplicacion = Aplicacion();
    // Without a current entry there is no company to work in, so the user is told and the program
    // ends before anything is sent to the server.
    if (cmbEmpresa->currentIndex() < 0) {
        ui::messageBox(kStSinPermisoEmpresa, ui::MessageKind::Error, ui::MessageButton::Ok,
                       lAplicacion.title());
        TerminarAplicacion();
        return;
    }
    gStCodEmpr = cmbEmpresa->CodigoActual();
    // Company codes travel as 16-bit numbers, so they have to stay at 32767 or below.
    const qint16 lSmCodEmpr = qint16(rtl::strToInt(gStCodEmpr));
    lAplicacion.setTag(lSmCodEmpr);
    AsignaEmpresa(*DCOMCnction, lSmCodEmpr);

    ZSDBQbe1->FCodEmpr = gStCodEmpr;
    // The added "1=0" matches no row, so changing company shows an empty selection instead of
    // loading all its records.
    ZSDBQbe1->Kquery(QStringLiteral(" And  1=0"));

    // A new parameter value takes effect only when the query is opened, hence close, set and open
    // in this order.
    CdsGnEmpre->close();
    CdsGnEmpre->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(lSmCodEmpr);
    CdsGnEmpre->open();
    // When the query returns no row for the company, the name shown in the combo is used.
    pnlEmpresa->setText(
        CdsGnEmpre->isEmpty()
            ? cmbEmpresa->currentText()
            : CdsGnEmpre->fieldByName(QStringLiteral("NOM_EMPR"))->asString().trimmed());

    ColorearPaneles();
    RecargarVaneflags();
}

// Codes are compared as text. Starting in "3" and moving to "5" gives the hint colour, and going
// back to "3" restores the button colour, so the panels show when work is outside the starting
// company.
QColor TFrmFormaProcesos::ColorPaneles(const QString &pStCodEmpr, const QString &pStCodEmprInicial)
{
    return pStCodEmpr != pStCodEmprInicial ? ColorInfo()
                                           : QApplication::palette().color(QPalette::Button);
}

void TFrmFormaProcesos::ColorearPaneles()
{
    const QColor lColor = ColorPaneles(gStCodEmpr, gStCodEmprInicial);
    for (QWidget *lPanel : {PD, pnlUsuario, pnlPrograma, pnlEmpresa})
        ColorearFondo(lPanel, lColor);
}

void TFrmFormaProcesos::RecargarVaneflags()
{
    // Created on demand, since FormClose and FormDestroy free the list; later calls only empty it
    // and fill it again.
    if (!gLstVaneflags)
        gLstVaneflags = std::make_unique<QStringList>();
    gLstVaneflags->clear();
    // The program column is trimmed and upper-cased in the statement and the parameter is treated
    // the same way below, so " sgnproc " in the table matches SGNPROC. CdsTemporal also serves the
    // two Consecutivo methods, so no caller may count on its contents afterwards.
    PrepararConsultaTemporal(*CdsTemporal, DCOMCnction, QStringLiteral("DtsPTemporal"),
                             QStringLiteral("SELECT COD_VARI FROM GN_DVANE "
                                            "WHERE UPPER(LTRIM(RTRIM(COD_PROG))) = :P_COD_PROG"));
    CdsTemporal->params()
        .paramByName(QStringLiteral("P_COD_PROG"))
        .setAsString(gStPrograma.trimmed().toUpper());
    LeerYCerrar(*CdsTemporal, [](SClientDataSet &pCds) {
        // One field object is enough for the whole loop, because it reads whichever row is
        // current.
        const db::Field *lCodVari = pCds.fieldByName(QStringLiteral("COD_VARI"));
        for (pCds.first(); !pCds.eof(); pCds.next())
            gLstVaneflags->append(lCodVari->asString().trimmed().toUpper());
    });
}

// --- other handlers -----------------------------------------------------------

void TFrmFormaProcesos::closeEvent(QCloseEvent *event)
{
    if (ProcesoEnCurso()) {
        // The run ends first, keeping the lines it wrote; then the form closes.
        event->ignore();
        // Set before the stop is requested: if the run ends during that call, the destructor of
        // TProcesoEnCurso must already find the flag.
        FBoCerrarAlTerminar = true;
        ui::runGuarded(this, [this] { DetenerProceso(); });
        return;
    }
    if (!FBoSalidaActualizada) {
        // Raised before FormClose runs, so a repeated close event does not report the exit a
        // second time.
        FBoSalidaActualizada = true;
        ui::runGuarded(this, [this] { FormClose(); });
    }
    TFrmCliAncestro::closeEvent(event);
}

TFrmFormaProcesos::TProcesoEnCurso::TProcesoEnCurso(TFrmFormaProcesos &pForma)
    : FForma(pForma), FAviso(&pForma)
{
    // Runs are counted, not flagged, so one process may start another. Holding the object in a
    // scope is enough, since its destructor also runs when an exception leaves the scope.
    ++FForma.FInProcesos;
}

TFrmFormaProcesos::TProcesoEnCurso::~TProcesoEnCurso()
{
    // With two nested runs the inner end lowers the count from 2 to 1 and returns; only the last
    // one carries out a pending close.
    if (--FForma.FInProcesos > 0 || !FForma.FBoCerrarAlTerminar)
        return;
    FForma.FBoCerrarAlTerminar = false;
    // Closing directly here could destroy the form while the run's code is still on the stack. The
    // queued call waits for the event loop, and the guarded pointer covers a form that has gone by
    // then.
    QMetaObject::invokeMethod(
        &FForma,
        [lForma = QPointer<TFrmFormaProcesos>(&FForma)] {
            if (lForma)
                lForma->close();
        },
        Qt::QueuedConnection);
}

void TFrmFormaProcesos::FormClose()
{
    try {
        // Reports the end of the program while the connection still exists, as it belongs to the
        // form.
        ActualizarSalidas(*DCOMCnction, gStPrograma);
    } catch (const std::exception &) {
        // Leaving goes on whatever the server says.
    }
    gLstVaneflags.reset();
}

// Also covers a form destroyed without having been closed; resetting a list that FormClose already
// freed does nothing. The filter goes first, so no event reaches a half-destroyed form.
void TFrmFormaProcesos::FormDestroy()
{
    qApp->removeEventFilter(this);
    gLstVaneflags.reset();
    gLstComponentes.reset();
}

void TFrmFormaProcesos::BitBtnCancelaClick()
{
    close();
}

bool TFrmFormaProcesos::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type lTipo = event->type();
    // The filter receives the events of the whole application. isAncestorOf accepts only widgets
    // in the form's own window, so a dialog opened from the form keeps its Tab and Enter keys.
    if (lTipo == QEvent::KeyPress && watched->isWidgetType() &&
        isAncestorOf(static_cast<QWidget *>(watched))) {
        bool lBoConsumida = false;
        ui::runGuarded(this, [&] { lBoConsumida = FormKeyPress(static_cast<QKeyEvent *>(event)); });
        if (lBoConsumida)
            return true;
    } else if (watched == ImgLurieN && lTipo == QEvent::MouseButtonRelease) {
        // The click is not consumed: control falls through to the base filter, as it does for the
        // hover events.
        ui::runGuarded(this, [this] { ImgLurieNClick(); });
    } else if ((lTipo == QEvent::Enter || lTipo == QEvent::Leave) && watched->isWidgetType() &&
               watched->property("_lurien_hint_panel").toBool()) {
        auto *lControl = static_cast<QWidget *>(watched);
        ui::runGuarded(this, [&] {
            if (lTipo == QEvent::Enter)
                ObjectMouseEnter(lControl);
            else
                ObjectMouseLeave(lControl);
        });
    }
    return TFrmCliAncestro::eventFilter(watched, event);
}

// Returning true means that the key was used and must not reach the control; every key but Tab,
// Backtab and the two Enter keys passes untouched.
bool TFrmFormaProcesos::FormKeyPress(QKeyEvent *pEvento)
{
    const bool lBoEnter = pEvento->key() == Qt::Key_Return || pEvento->key() == Qt::Key_Enter;
    if (pEvento->key() != Qt::Key_Tab && pEvento->key() != Qt::Key_Backtab && !lBoEnter)
        return false;
    QWidget *lActivo = QApplication::focusWidget();
    // Data grids keep Tab and Enter for themselves, including when the focus is in a cell editor.
    if (!lActivo || !isAncestorOf(lActivo) || EnRejillaDatos(lActivo, this))
        return false;
    // Enter on the numeric pad carries KeypadModifier, which is masked out so that it counts as a
    // plain Enter. With Shift, Ctrl or Alt the key is left to the control.
    if (lBoEnter)
        return (pEvento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
               PresionarBotonPredeterminado();
    // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier; both move the focus
    // backwards.
    const bool lBoAtras =
        pEvento->key() == Qt::Key_Backtab || pEvento->modifiers().testFlag(Qt::ShiftModifier);
    focusNextPrevChild(!lBoAtras);
    return true;
}

// Enter presses the button that has the focus, as the space bar does;
// elsewhere on the form the default button ("Aceptar") when a person could
// press it.
bool TFrmFormaProcesos::PresionarBotonPredeterminado()
{
    QWidget *lActivo = QApplication::focusWidget();
    if (auto *lBoton = qobject_cast<QAbstractButton *>(lActivo)) {
        // Qt's click does nothing on a disabled button, yet the key still counts as used.
        lBoton->click();
        return true;
    }
    // Multi-line editors need Enter for a new line, so the default button is not pressed from
    // them.
    if (qobject_cast<QPlainTextEdit *>(lActivo) || qobject_cast<QTextEdit *>(lActivo))
        return false;
    // The search also finds buttons of dialogs whose parent is this form. The window comparison
    // leaves those out, so Enter here cannot press a button in another window.
    for (QPushButton *lBoton : findChildren<QPushButton *>()) {
        if (lBoton->isDefault() && lBoton->isVisibleTo(this) && lBoton->isEnabled() &&
            lBoton->window() == window()) {
            lBoton->click();
            return true;
        }
    }
    return false;
}

void TFrmFormaProcesos::resizeEvent(QResizeEvent *event)
{
    TFrmCliAncestro::resizeEvent(event);
    ui::runGuarded(this, [this] { FormResize(); });
}

void TFrmFormaProcesos::FormResize()
{
    UbicarPnlOkCancel();
}

// The smallest size at which nothing of the form is cut: the scroll box
// shows no scroll bars, so it keeps what the derived form's controls need,
// and the button panel, which floats over the bottom, fits across.
void TFrmFormaProcesos::AjustarTamanoMinimo()
{
    ScBFrm->setMinimumSize(ScBFrmContenido->minimumSizeHint());
    // Layouts cache their size hints. Without clearing them, the total below could still reflect
    // the scroll box's old minimum.
    for (QLayout *lLayout : findChildren<QLayout *>())
        lLayout->invalidate();
    const QSize lInLayout = layout()->totalMinimumSize();
    // A button panel 230 wide in a frame of width 1 needs 230 + 2 + 8 = 240. The form's minimum
    // width is the larger of that and the layout's.
    const int lInBotones =
        qMax(PnlOkCancel->width(), PnlOkCancel->sizeHint().width()) + 2 * Panel2->frameWidth() + 8;
    setMinimumSize(qMax(lInLayout.width(), lInBotones), lInLayout.height());
}

void TFrmFormaProcesos::UbicarPnlOkCancel()
{
    // With a form 600 wide, a panel of 230 by 40 and Panel3 at y 400, the panel goes to x 185 and
    // y 358, two pixels above Panel3.
    const int lInArriba = Panel3->y() - PnlOkCancel->height() - 2;
    PnlOkCancel->move((width() - PnlOkCancel->width()) / 2, lInArriba);
    // The panel floats outside the layout, so it is raised to keep the scroll box from covering
    // it.
    PnlOkCancel->raise();
}

void TFrmFormaProcesos::MostrarAyuda()
{
    const QString lStHint = Aplicacion().hint();
    // An empty hint means that the pointer has left the control, and the designer's text returns.
    PD->setText(lStHint.isEmpty() ? FStTextoPD : lStHint);
}

void TFrmFormaProcesos::ObjectMouseEnter(QWidget *Sender)
{
    // A control whose tooltip is empty or only blanks leaves the current text in place.
    if (!Sender->toolTip().trimmed().isEmpty())
        PD->setText(Sender->toolTip());
}

void TFrmFormaProcesos::ObjectMouseLeave(QWidget *)
{
    PD->setText(FStTextoPD);
}

void TFrmFormaProcesos::ImgLurieNClick()
{
    // The dialog lives on the stack and is destroyed before the form that is its parent, so Qt
    // does not delete it a second time.
    TFrmGnAcerc lAcerca(this);
    lAcerca.PGn_Acercade(windowTitle(), gStPrograma, gStSvrVersion, gStSvrDate, gStVersionCliente,
                         gStFechaCliente);
    ui::execModal(lAcerca);
}

void TFrmFormaProcesos::NotasLurienClick()
{
    NotasLurien->AsignarImagen(NotasLurien->ExistenNotas());
}

void TFrmFormaProcesos::Texto1Click()
{
    Exportar(false);
}

void TFrmFormaProcesos::XML1Click()
{
    Exportar(true);
}

void TFrmFormaProcesos::Exportar(bool pBoXML)
{
    ui::FileDialogOptions lOpciones;
    lOpciones.title = QStringLiteral("LurieN - Exportar ");
    lOpciones.defaultExt = pBoXML ? QStringLiteral("xml") : QStringLiteral("txt");
    lOpciones.filter =
        pBoXML ? QStringLiteral("*.xml|Archivos XML") : QStringLiteral("*.txt|Texto");
    // An empty name means that the dialog was cancelled. The data come through DtsFrm, so what is
    // exported is whatever data set is linked to it at that moment.
    const QString lStArchivo = ui::saveFileDialog(lOpciones);
    db::DataSet *lDatos = DtsFrm->dataSet();
    if (lStArchivo.isEmpty() || !lDatos)
        return;
    if (pBoXML) {
        // XML is written only from a client data set; for any other kind the method returns
        // without creating a file.
        if (const auto *lCds = qobject_cast<const db::ClientDataSet *>(lDatos))
            ExportarXML(*lCds, lStArchivo);
        return;
    }
    ui::Application &lAplicacion = Aplicacion();
    // The destructor puts the normal cursor back on every way out, including an exception from the
    // text export.
    struct Espera {
        ui::Application &aplicacion;
        ~Espera() { aplicacion.setScreenCursor(ui::Cursor::Default); }
    } lEspera{lAplicacion};
    lAplicacion.setScreenCursor(ui::Cursor::HourGlass);
    ExportarTexto(*lDatos, lStArchivo, gBoTodosLosCampos);
}

void TFrmFormaProcesos::MnuIGnVanefClick()
{
    // The list is null before the first company is loaded and after FormClose, and empty when the
    // program has no variables; neither case opens the dialog.
    if (!gLstVaneflags || gLstVaneflags->isEmpty())
        return;
    TDlgVaneflags lDialogo(this, *gLstVaneflags, DCOMCnction);
    ui::execModal(lDialogo);
}

void TFrmFormaProcesos::BitBtnAyudaClick()
{
    // Takes the second and third characters as the module, so "SGnProc" gives "GN", which is the
    // key looked up in the AYUDAS section.
    const QString lStModulo = gStPrograma.mid(1, 2).toUpper();
    // The file is opened at the path that rtl::suitePath returns, while the messages show the
    // constant path.
    const QString lStArchivo = rtl::suitePath(kStAyudaIni);
    if (!QFileInfo::exists(lStArchivo)) {
        ui::messageBox(QStringLiteral("Archivo %1\rNo Existe en el Disco Duro!!").arg(kStAyudaIni),
                       ui::MessageKind::Information, ui::MessageButton::Ok, windowTitle());
        return;
    }
    const QString lStAyuda =
        rtl::IniFile(lStArchivo).readString(QStringLiteral("AYUDAS"), lStModulo);
    if (lStAyuda.isEmpty()) {
        ui::messageBox(QStringLiteral("No Existe Seccion en Archivo %1\rPara Modulo %2")
                           .arg(kStAyudaIni, lStModulo),
                       ui::MessageKind::Information, ui::MessageButton::Ok, windowTitle());
        return;
    }
    ui::Application &lAplicacion = Aplicacion();
    lAplicacion.setHelpFile(lStAyuda);
    lAplicacion.showHelp(0);
}

void TFrmFormaProcesos::AppException(const std::exception &E)
{
    // Restores the cursor both after the error dialog and when the exception below is thrown, in
    // case the failure came during a long operation.
    struct RestaurarCursor {
        ui::Application &aplicacion;
        ~RestaurarCursor() { aplicacion.setScreenCursor(ui::Cursor::Default); }
    } lRestaurar{Aplicacion()};
    // Running out of memory is passed on to the caller and not shown here, since building the
    // error dialog would need memory too.
    if (const auto *lMemoria = dynamic_cast<const rtl::OutOfMemory *>(&E))
        throw rtl::OutOfMemory(lMemoria->message());
    MostrarErrorSuite(gHZOpError, FLibrerias.Errores, winId(), windowTitle(), &E);
}

void TFrmFormaProcesos::ConectarEventosAplicacion()
{
    ui::Application &lAplicacion = Aplicacion();
    ui::connectGuarded(&lAplicacion, &ui::Application::modalBegin, this,
                       &TFrmFormaProcesos::ApplicationEventsModalBegin);
    ui::connectGuarded(&lAplicacion, &ui::Application::modalEnd, this,
                       &TFrmFormaProcesos::ApplicationEventsModalEnd);
}

// The form stands for its controls: a dialog is a child window of the form,
// and disabling the form itself would disable the dialog too.
QList<QWidget *> TFrmFormaProcesos::ControlesDeshabilitables() const
{
    // Qt disables a widget's descendants along with it, so the direct children cover most of the
    // form. Grids and lookup combos are also listed in their own right, and the contains test
    // keeps one that is a direct child from appearing twice.
    QList<QWidget *> lControles;
    for (QWidget *lControl : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!lControl->isWindow())
            lControles.append(lControl);
    // Those of the form itself: a dialog's (a child window's) stay as they are.
    for (QWidget *lControl : findChildren<QWidget *>())
        if ((EsRejillaDatos(lControl) || qobject_cast<ui::DBLookupComboBox *>(lControl)) &&
            lControl->window() == window() && !lControles.contains(lControl))
            lControles.append(lControl);
    return lControles;
}

void TFrmFormaProcesos::ApplicationEventsModalBegin()
{
    // Dialogs can nest: two of them take the count through 1, 2, 1 and 0. Only the first disables
    // the controls and only the last enables them.
    if (FInModales++ == 0)
        for (QWidget *lControl : ControlesDeshabilitables())
            lControl->setEnabled(false);
    // Lets pending events run, so the controls are repainted as disabled before work goes on.
    ui::Application::processMessages();
}

void TFrmFormaProcesos::ApplicationEventsModalEnd()
{
    // The test for a positive count keeps an end signal without its begin from pushing the counter
    // below zero, which would upset the next pair.
    if (FInModales > 0 && --FInModales == 0)
        for (QWidget *lControl : ControlesDeshabilitables())
            lControl->setEnabled(true);
    ui::Application::processMessages();
}

void TFrmFormaProcesos::DwRptPreview(QDialog &pPreview)
{
    // setWindowFlags replaces the whole set, so the minimise and maximise buttons are left out. It
    // also hides a visible window, so this belongs before the preview is shown.
    pPreview.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
    pPreview.setWindowTitle(Aplicacion().title());
}

void TFrmFormaProcesos::MostrarAdmonTareas(WId pHandle)
{
    // QWidget::find knows only the widgets of this process; a handle from another program gives
    // null and nothing happens.
    QWidget *lVentana = QWidget::find(pHandle);
    if (!lVentana)
        return;
    // raise and activateWindow do not restore a minimised window, so showNormal comes first.
    lVentana->showNormal();
    lVentana->raise();
    lVentana->activateWindow();
}

QString TFrmFormaProcesos::EstablecerLogoCompania()
{
    const QString lStArchivo = rtl::suitePath(kStTextosIni);
    // A missing file gives an empty string and no message, so the caller has to accept an empty
    // result.
    if (!QFileInfo::exists(lStArchivo))
        return QString();
    return rtl::IniFile(lStArchivo).readString(QStringLiteral("PASSWORD"), QStringLiteral("CLASS"));
}

void TFrmFormaProcesos::BeforePostMaestro(db::DataSet &DataSet)
{
    // FormCreate creates the table after the login; until then a post goes ahead without a
    // handler.
    if (!ListaBeforePost)
        return;
    // Handlers are found by the address of the data set. One without an entry, or with an empty
    // function, is passed over, since calling an empty std::function would throw.
    const auto lManejador = ListaBeforePost->constFind(&DataSet);
    if (lManejador != ListaBeforePost->constEnd() && *lManejador)
        (*lManejador)(DataSet);
}

int TFrmFormaProcesos::Leer_Consecutivo(qint16 Empresa, int Documento, rtl::DateTime Fecha)
{
    // Uses CdsTemporal as its working data set, the same one RecargarVaneflags reads with, so the
    // two must not be interleaved.
    return ::Leer_Consecutivo(*CdsTemporal, Empresa, Documento, Fecha);
}

int TFrmFormaProcesos::Actualizar_Consecutivo(qint16 Empresa, int Documento, rtl::DateTime Fecha)
{
    return ::Actualizar_Consecutivo(*CdsTemporal, Empresa, Documento, Fecha);
}

void TFrmFormaProcesos::CambiarAltura(int Alto)
{
    // Sets a ceiling and not a fixed height: 600 allows up to 582, and 18 or less removes the
    // limit through LimiteMaximo.
    setMaximumHeight(LimiteMaximo(Alto - 18));
}

void TFrmFormaProcesos::CambiarTamano(int Alto, int Ancho)
{
    CambiarAltura(Alto);
    // The width gives up 2 pixels: 800 allows up to 798, and 2 or less removes the limit.
    setMaximumWidth(LimiteMaximo(Ancho - 2));
}
