#pragma once
// TFrmFormaProcesos: the shell every process form of the suite is built on.
// A borderless form that fills the host's frame: a top band (notes button,
// company selector, logo), a scroll box for the derived process's own
// controls, the button panel (selection, help, accept, cancel), a progress
// bar and a status bar (hint, company, user, program, database engine).
// When first shown it opens the session on the application server with the
// host's values, checks the user's rights, fills the company selector and
// wires the suite's components on the form.
//
// A derived form sets gStPrograma before the show, redeclares FormCreate
// and calls this one first, and places its controls in ScBFrm.

#include "framework/forms/UCliAncestro.h"
#include "framework/forms/UGnProceLibrerias.h"

#include "rtl/DateTime.h"
#include "rtl/DynLib.h"
#include "rtl/Variant.h"

#include "ui/Modal.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QScrollArea;

class SClientDataSet;
class SDataSource;
class TPBJustOne;
class TZNotas;
class TZSDBQbe;
class TZsCmbCodigo;

namespace db
{
class DataSet;
}

namespace ui
{
class Application;
}

namespace Ui
{
class TFrmFormaProcesos;
}

class TFrmFormaProcesos : public TFrmCliAncestro
{
    Q_OBJECT
public:
    explicit TFrmFormaProcesos(QWidget *AOwner = nullptr);
    // Frees the parameter flags and the components added at run time.
    ~TFrmFormaProcesos() override;

    // --- components of the stored definition
    QMenuBar *MnMnuPrincipal = nullptr;
    QMenu *MnuExportar = nullptr;
    QAction *Texto1 = nullptr;
    QAction *XML1 = nullptr;
    QMenu *MnuParametros = nullptr;
    QAction *MnuIGnVanef = nullptr;
    QAction *Vacio01 = nullptr; // the database connection as its caption
    QFrame *GridPanel1 = nullptr;
    QFrame *PnlMenu = nullptr;
    TZNotas *NotasLurien = nullptr;
    TZsCmbCodigo *cmbEmpresa = nullptr;
    QFrame *PnlLurieN = nullptr;
    QLabel *ImgLurieN = nullptr;
    QFrame *PnlFrmPrncpal = nullptr;
    QFrame *Panel2 = nullptr;
    QScrollArea *ScBFrm = nullptr;
    // The widget inside ScBFrm that holds the derived form's controls.
    QWidget *ScBFrmContenido = nullptr;
    QFrame *PnlOkCancel = nullptr;
    TZSDBQbe *ZSDBQbe1 = nullptr;
    QPushButton *BitBtnAyuda = nullptr;
    QPushButton *BitBtnAcepta = nullptr;
    QPushButton *BitBtnCancela = nullptr;
    QFrame *Panel3 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QFrame *PnlStatus = nullptr;
    QLabel *PD = nullptr;
    QLabel *pnlEmpresa = nullptr;
    QLabel *pnlUsuario = nullptr;
    QLabel *pnlPrograma = nullptr;
    QLabel *PnlMotor = nullptr;
    SDCOMConnection *DCOMCnction = nullptr;
    SDataSource *DtsFrm = nullptr;
    SClientDataSet *CdsTemporal = nullptr;
    SClientDataSet *QryGnUempr = nullptr;
    SClientDataSet *CdsGnEmpre = nullptr;
    TPBJustOne *PBJustOne1 = nullptr;

    // --- fields
    QString gStSvrVersion;
    QString gStSvrDate;
    bool gBoTraza = false;
    // The error-display library, loaded on first use.
    rtl::DynLib gHZOpError;
    QString gStMaquina;
    // A handler per data set for BeforePostMaestro; created at the show.
    using TManejadorBeforePost = std::function<void(db::DataSet &)>;
    std::unique_ptr<QHash<const db::DataSet *, TManejadorBeforePost>> ListaBeforePost;
    qint16 gSmCantHilos = 1;
    // The login reply of the show.
    rtl::Variant RespuestaLogin;
    // The suite libraries the shell loads by name.
    TLibreriasSuite &Librerias() { return FLibrerias; }

    // --- handlers
    // Creation: the linked-libraries menu item.
    void GnProceFormCreate();
    // The show sequence: session values, connection, login, launch marker,
    // verdict, rights, companies, date format, selection, status bar.
    virtual void FormCreate();
    void FormClose();
    void FormDestroy();
    // Tab and Shift+Tab move the focus unless a data grid has it; Enter
    // presses the focused button, elsewhere the default button, except in a
    // data grid. True when the key was consumed.
    bool FormKeyPress(QKeyEvent *pEvento);
    void FormResize();
    void cmbEmpresaChange();
    void ImgLurieNClick();
    void NotasLurienClick();
    void Texto1Click();
    void XML1Click();
    void MnuIGnVanefClick();
    void BitBtnAyudaClick();
    void BitBtnCancelaClick();
    void ObjectMouseEnter(QWidget *Sender);
    void ObjectMouseLeave(QWidget *Sender);
    void MostrarAyuda();
    // Hands an error to the suite's error window (ZOpError.dll).
    void AppException(const std::exception &E);
    void ApplicationEventsModalBegin();
    void ApplicationEventsModalEnd();
    // A report's preview: only the system menu icon, the application title.
    void DwRptPreview(QDialog &pPreview);
    // Restores and focuses the window.
    static void MostrarAdmonTareas(WId pHandle);
    // The logo class of the suite's settings (textos.ini, PASSWORD, CLASS).
    QString EstablecerLogoCompania();
    // Runs the handler registered for the data set, if any.
    void BeforePostMaestro(db::DataSet &DataSet);
    // The rights check and the buttons it enables.
    void PgnVerificarPermisos();
    void PEjePerm();
    // Consecutive numbers of documents, through CdsTemporal.
    int Leer_Consecutivo(qint16 Empresa, int Documento, rtl::DateTime Fecha);
    int Actualizar_Consecutivo(qint16 Empresa, int Documento, rtl::DateTime Fecha);

    // The host's frame size: at most Alto - 18 high and Ancho - 2 wide.
    void CambiarAltura(int Alto);
    void CambiarTamano(int Alto, int Ancho);

    // The caption of the database connection and the engine's colour.
    static QString TextoBaseDatos(const QString &pStMotor, const QString &pStBaseDatos,
                                  const QString &pStServidor, const QString &pStTipoConexion);
    static QColor ColorMotor(const QString &pStMotor, bool pBoTraza);
    // The status panels' colour for a company (info background when it is
    // not the session's initial one).
    static QColor ColorPaneles(const QString &pStCodEmpr, const QString &pStCodEmprInicial);
    // The text the hint panel shows when there is no hint.
    QString TextoPD() const { return FStTextoPD; }

    // A long run of the form is under way.
    bool ProcesoEnCurso() const { return FInProcesos > 0; }
    // The show opened the session and the start was not refused: a derived
    // form asks the server for nothing more when it was.
    bool SesionIniciada() const { return FBoSesionIniciada; }

protected:
    // Marks a long run of the form from its start to its end. Meanwhile the
    // form's controls are disabled, as while a modal window is open, so that
    // nothing starts a second run or changes the rows under the first; a
    // close asked meanwhile stops the run (DetenerProceso) and closes the
    // form once the run has ended.
    class TProcesoEnCurso
    {
    public:
        explicit TProcesoEnCurso(TFrmFormaProcesos &pForma);
        ~TProcesoEnCurso();
        TProcesoEnCurso(const TProcesoEnCurso &) = delete;
        TProcesoEnCurso &operator=(const TProcesoEnCurso &) = delete;

    private:
        TFrmFormaProcesos &FForma;
        ui::ModalNotice FAviso;
    };
    // Asks the run under way to stop before its next item, as its stop
    // button does.
    virtual void DetenerProceso() {}

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ui::Application &Aplicacion() const;

private:
    void DecorarComponentes();
    void ConEntradaSalida(QWidget *pControl);
    void AsignarSesion();
    void LeerMarcaLanzamiento();
    bool VeredictoLogin();
    void CablearComponentes();
    void LlenarEmpresas();
    void AplicarFormatoFecha();
    void InicializarSeleccion();
    void CursorAyudaYPrograma();
    void AsignarDatosServidor();
    void RecargarVaneflags();
    void ColorearPaneles();
    void UbicarPnlOkCancel();
    void AjustarTamanoMinimo();
    bool PresionarBotonPredeterminado();
    void TerminarAplicacion();
    void Exportar(bool pBoXML);
    void ConectarEventosAplicacion();
    QList<QWidget *> ControlesDeshabilitables() const;

    std::unique_ptr<Ui::TFrmFormaProcesos> FUi;
    TLibreriasSuite FLibrerias;
    QString FStTextoPD;
    bool FBoMostrada = false;
    bool FBoSesionIniciada = false;
    // Modal showings under way; the form is enabled again when the last ends.
    int FInModales = 0;
    int FInProcesos = 0;
    bool FBoCerrarAlTerminar = false;
    // The server has been told that the program was left (once per showing).
    bool FBoSalidaActualizada = false;
};
