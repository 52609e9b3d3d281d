#pragma once
// TFrmNotas: the notes window. It lists, writes, edits and deletes the notes
// of a process form or of one of its records, turns a note into an alert,
// keeps the paths of files attached to a note and opens them, e-mails a note
// when it is saved with "Correo", prints notes through the suite's printing
// library, and answers without being shown whether notes are in scope.
// Created by its caller for one entry operation and freed by it.

#include "notes/IFrmNotas.h"

#include "rtl/Variant.h"

#include <QDialog>
#include <QString>

#include <memory>

class QPainter;
class SClientDataSet;
class SDataSource;
class SDCOMConnection;
class TEnlaceBotonEditar;

namespace Ui
{
class TFrmNotas;
}

class TFrmNotas : public QDialog, public IFrmNotas
{
    Q_OBJECT

public:
    explicit TFrmNotas(QWidget *AOwner = nullptr);
    ~TFrmNotas() override;

    // ---- entry operations (each points every data set at pDCServidor first)
    void PGenerarNotas(QObject *pOwner, SDCOMConnection *pDCServidor, const QString &pCodigoUsuario,
                       const QString &pNombreForma, const QString &pTituloForma,
                       const QString &pNombreCampo, const QString &pTituloCampo,
                       const QString &pTemaCampo) override;
    // The caller's own note of number pRmtNota, modally.
    void PGenerarNotaUnica(QObject *pOwner, SDCOMConnection *pDCServidor,
                           const QString &pCodigoUsuario, const QString &pNombreForma,
                           const QString &pTituloForma, const QString &pNombreCampo,
                           const QString &pTituloCampo, const QString &pTemaCampo, int pRmtNota);
    bool PExistenNotas(QObject *pOwner, SDCOMConnection *pDCServidor, const QString &pCodigoUsuario,
                       const QString &pNombreForma, const QString &pNombreCampo,
                       const QString &pTemaCampo, const QString &pAliasName) override;
    // The note pInRmtNota of the form key, whoever wrote it; "S" when a note
    // was saved or deleted while shown, otherwise "N".
    QString PVerNota(QObject *pOwner, SDCOMConnection *pDCServidor, const QString &pCodUsua,
                     const QString &pStForNota, int pInRmtNota);

    // ---- window events
    void FormCreate();
    void FormShow();
    void FormClose();
    void SpdBttnGrillaClick();
    // Prints the notes through "ZOpNota.dll"; nothing when it is missing.
    void SpeedButton1Click();
    void DBChckBxAlertaClick();
    void DBCCBPrioDrawItem(int pInIndice, QPainter &pPintor, const QRect &pRect);

    // ---- notes
    void QryGnNotasNewRecord();
    void ALE_NOTAChange();
    void QryGnNotasBeforePost();
    void QryGnNotasAfterPost();
    void QryGnNotasAfterEdit();
    void QryGnNotasBeforeDelete();
    void QryGnNotasAfterDelete();
    void QryGnNotasAfterOpen();
    void QryGnNotasAfterScroll();
    // With a note being written or edited, asks whether to save it, discard
    // it or go back to it; false: go back (nothing changes).
    bool PreguntarCambiosPendientes();
    // The e-mail of the current note, from the current user's mailbox to
    // the alternate user's.
    void PEnviarMail();

    // ---- attachments
    void CargarArchivos();
    void QryGnNfileNewRecord();
    void QryGnNfileAfterEdit();
    void QryGnNfileAfterPost();
    // A row deleted from the list is deleted on the server at once, so that
    // moving to another note does not bring it back.
    void QryGnNfileAfterDelete();
    // The ellipsis of the path column: a file dialog on the current path.
    void DBGrid2EditButtonClick();
    // Double click on the list or "&Abrir": the file with the desktop's program.
    void BtnAbrirClick();

    // ---- employees of the note
    void AbrirEmpleados(bool pBoFormaMayusculas);
    void QryGnConotBeforeInsertOrEdit();
    void QryGnConotNewRecord();
    void COD_EMPLChange();
    void QryGnConotCalcFields();
    void QryGnConotAfterPost();

    // The data sets (owned by the window).
    SClientDataSet *QryGnNotas = nullptr;
    SDataSource *DtsGnNotas = nullptr;
    SClientDataSet *QryExiste = nullptr;
    SClientDataSet *QryTemporal = nullptr;
    SClientDataSet *QryUsuarios = nullptr;
    SDataSource *DtsUsuarios = nullptr;
    SClientDataSet *QryGnConot = nullptr;
    SClientDataSet *QryValidar = nullptr;
    SClientDataSet *QryGnNfile = nullptr;
    SDataSource *DtsGnNfile = nullptr;

    QString FUsuario;
    QString FNombreForma;
    QString FNombreCampo;
    QString FTemaCampo;
    QString FAliasName;
    QString FTituloForma;
    QString FTituloCampo;
    int FRMT_NOTA = 0;
    bool gBoModificado = false;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void ConectarEventos();
    void ApuntarDataSets(SDCOMConnection *pDCServidor);
    void PanelesEstado();
    // Data sets, status panels and window state of an operation that shows.
    void PrepararVentana(SDCOMConnection *pDCServidor, const QString &pStUsuario,
                         const QString &pStForma, const QString &pStCampo, const QString &pStTema);
    void MostrarModal();
    void HabilitarAlerta(bool pBoAlerta);
    // The server's date and time (BuscarFechaServidor).
    rtl::Variant FechaHoraServidor() const;
    QString NombreEmpleado(double pDbCodEmpl, bool pBoSoloActivo, qint16 *pSmCodEmpr) const;
    // The saved note goes to the server. When the server refuses it (or
    // cannot be reached) nothing stays pending: the note is written again as
    // the user left it, in insert or edit state, and the window says why.
    // Returns whether the server kept it.
    bool GuardarEnServidor();
    // A record-level note needs its record's key, whole, in CON_CAMP.
    void ValidarClaveRegistro() const;
    // The delete question of the window, for notes and attachments.
    bool ConfirmarBorrado() const;

    std::unique_ptr<Ui::TFrmNotas> FUi;
    std::unique_ptr<TEnlaceBotonEditar> FEnlaceBotonEditar;
    SDCOMConnection *FServidor = nullptr;
    // The note being saved was new (set before it is posted).
    bool FBoNotaNueva = false;
    // The server's refusal of the last change sent; empty when none.
    QString FStRechazo;
};

// Makes TFrmNotas the window of the notes buttons.
void RegistrarFrmNotas();
