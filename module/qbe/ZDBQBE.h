#pragma once
// TZSDBQbe: the selection button a form places next to a data set to offer
// query by example on it. It keeps the selection between uses (the offered
// columns with their entries, the extra filters), shows the selection dialog
// when clicked, and rewrites and reopens the data set with the composed
// criteria: every application starts again from the SQL captured at
// initialisation, so criteria never accumulate.

#include "qbe/ZDBQBECampos.h"
#include "qbe/ZDBQBEDialogo.h"
#include "qbe/ZDBQBEFiltros.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <functional>

namespace db
{
class ClientDataSet;
class DataSet;
class Field;
} // namespace db

class TZSDBQbe : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool PermiteFiltro READ PermiteFiltro WRITE setPermiteFiltro)
    Q_PROPERTY(QString FormatoFecha READ FormatoFecha WRITE setFormatoFecha)
    Q_PROPERTY(bool Refrescar READ Refrescar WRITE setRefrescar)
    Q_PROPERTY(bool Restingir READ Restingir WRITE setRestingir)
    Q_PROPERTY(bool PregTodo READ PregTodo WRITE setPregTodo)
    Q_PROPERTY(bool SQLUpperCase READ SQLUpperCase WRITE setSQLUpperCase)
    Q_PROPERTY(QStringList ExcluirCampos READ ExcluirCampos WRITE setExcluirCampos)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    // Fires after the command text was reset and before the criteria are
    // appended and the data set is opened: the host sets its parameters.
    using TSetupParametros = std::function<void()>;
    using TNotifyEvent = std::function<void()>;

    // Flat, 28 x 28, with the "QBE" picture; AOwner is the form holding it.
    explicit TZSDBQbe(QWidget *AOwner = nullptr);
    ~TZSDBQbe() override;

    // Captures the data set's command text (after the host gave it its SQL)
    // and analyses it unless Refrescar; Auditor also offers the audit columns.
    void Inicializar(bool Auditor);
    // The selection flow of a click: the host's OnClick (an error it raises
    // ends the click), the dialog, then Kquery or KqueryJoin when accepted.
    // Errors leave this function; a click on the button hands them to the
    // application's error handling.
    void Click();

    // Reads the first table, its alias, the joined tables and the select
    // list from the data set's command text.
    void AnalizarSQL();
    // Rebuilds the offered columns from the data set's fields, keeping the
    // entries typed for them.
    void CargarCampos();
    // Reopens the data set with the captured SQL, the company clause and the
    // criterion text. A database error while opening is raised again as
    // "<message>\rCriterio de Busqueda :\r<command text>".
    void Kquery(const QString &pStConsulta);
    // As Kquery, joining the contract and personal-data tables with the
    // extra filters.
    void KqueryJoin(const QString &pStConsulta);

    // Company code set by the host before each use; "" or "0": no company.
    QString FCodEmpr;
    TSetupParametros OnSetupParametros;
    // Runs at the very start of every click.
    TNotifyEvent OnClick;

    // --- properties
    bool PermiteFiltro() const { return FPermiteFiltro; }
    void setPermiteFiltro(bool pBoValor) { FPermiteFiltro = pBoValor; }
    QString FormatoFecha() const { return FFormatoFecha; }
    void setFormatoFecha(const QString &pStValor) { FFormatoFecha = pStValor; }
    db::DataSet *Dataset() const;
    void setDataset(db::DataSet *pDataSet);
    bool Refrescar() const { return FRefrescar; }
    void setRefrescar(bool pBoValor) { FRefrescar = pBoValor; }
    bool Restingir() const { return FRestringir; }
    void setRestingir(bool pBoValor) { FRestringir = pBoValor; }
    bool PregTodo() const { return FPregTodo; }
    void setPregTodo(bool pBoValor) { FPregTodo = pBoValor; }
    bool SQLUpperCase() const { return FSQLUpperCase; }
    void setSQLUpperCase(bool pBoValor) { FSQLUpperCase = pBoValor; }
    QStringList ExcluirCampos() const { return FCamposExcluir; }
    void setExcluirCampos(const QStringList &pLista) { FCamposExcluir = pLista; }
    // Non-zero: the data set's SQL already has a WHERE clause.
    int Tag() const { return FTag; }
    void setTag(int pInTag) { FTag = pInTag; }

    // The form the dialog is created for (the owner given at construction,
    // else the button's window).
    QWidget *Owner() const;
    void setOwner(QWidget *AOwner) { FOwner = AOwner; }
    // The dialog factory of this button; without one the module-wide one.
    void setFabricaDialogo(TFabricaDialogoQBE pFabrica) { FFabricaDialogo = std::move(pFabrica); }

    // --- selection state
    const QString &SQLOrig() const { return FSQLOrig; }
    bool Inicializo() const { return FInicializo; }
    const QString &TabEmpr() const { return GStTabEmpr; }
    bool ExAlias() const { return FExAlias; }
    bool ExJoin() const { return FExJoin; }
    bool BoNmContr() const { return FBoNmContr; }
    bool BoBiEmple() const { return FBoBiEmple; }
    const QStringList &CamposSelect() const { return FCampos; }
    const TListaCampos &Campos() const { return gArCampos; }
    qint16 CantCampos() const { return gSiCantCampos; }
    TFiltrosAdicionales &Filtros() { return FFiltros; }
    const TFiltrosAdicionales &Filtros() const { return FFiltros; }
    const QString &Tabla() const { return FStTabla; }
    const QString &MensajeError() const { return FMensajeError; }
    const QString &Driver() const { return gStDriver; }

private:
    db::ClientDataSet *clientDataSet() const;
    QString textoComando() const;
    void analizar(const QString &pStSQL);
    void capturarSQL();
    bool esCampoOfrecido(const db::Field &pCampo) const;
    QString nombreCampo(const db::Field &pCampo) const;
    bool tieneNroCont() const;
    void dispararSetupParametros();
    void abrirDataSet();

    QPointer<db::DataSet> FDataSet;
    QString FMensajeError;
    bool FRefrescar = false;
    bool FRestringir = false;
    bool FPregTodo = false;
    QString FSQLOrig;
    QStringList FCampos;
    bool FAuditor = false;
    bool FSQLUpperCase = false;
    bool FExJoin = false;
    bool FExAlias = false;
    bool FInicializo = false;
    QStringList FCamposExcluir;
    TListaCampos gArCampos;
    qint16 gSiCantCampos = 0;
    QString GStTabEmpr;
    QString FFormatoFecha;
    bool FPermiteFiltro = false;
    QString gStDriver;
    bool FBoNmContr = false;
    bool FBoBiEmple = false;
    // Status letters, the twenty-eight filter values and the two filter flags.
    TFiltrosAdicionales FFiltros;
    QString FStTabla;
    int FTag = 0;
    QPointer<QWidget> FOwner;
    TFabricaDialogoQBE FFabricaDialogo;
};
