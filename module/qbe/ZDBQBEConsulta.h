#pragma once
// TConsultaQBE: the query composition of the selection button, without the
// button. It keeps the selection between uses (the offered columns with
// their entries, the extra filters) and rewrites and reopens the data set
// with the composed criteria: every application starts again from the SQL
// captured at initialisation, so criteria never accumulate. TZSDBQbe adds
// the button and its dialog; a program without a window (the batch export)
// composes its selection with this class alone.

#include "qbe/ZDBQBECampos.h"
#include "qbe/ZDBQBEDialogo.h"
#include "qbe/ZDBQBEFiltros.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace db
{
class ClientDataSet;
class DataSet;
class Field;
} // namespace db

class TConsultaQBE
{
public:
    // Fires after the command text was reset and before the criteria are
    // appended and the data set is opened: the host sets its parameters.
    using TSetupParametros = std::function<void()>;

    TConsultaQBE();
    virtual ~TConsultaQBE();
    TConsultaQBE(const TConsultaQBE &) = delete;
    TConsultaQBE &operator=(const TConsultaQBE &) = delete;

    // Captures the data set's command text (after the host gave it its SQL)
    // and analyses it unless Refrescar; Auditor also offers the audit columns.
    void Inicializar(bool Auditor);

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

protected:
    // The steps of a selection around its dialog: the captured SQL (once) and
    // the table the dialog names; the dialog's arguments, with the offered
    // columns rebuilt; the answer applied (the status letters cut to their
    // length, and when accepted the data set reopened by Kquery, or by
    // KqueryJoin when extra filters are in use).
    void IniciarSeleccion();
    TLlamadaQBE LlamadaSeleccion();
    void AplicarSeleccion(const TLlamadaQBE &pLlamada, bool pBoAcepto);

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
};
