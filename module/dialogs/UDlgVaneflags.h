#pragma once
// TDlgVaneflags: the parameter flags the running process declares, each with
// its description and the value that applies to the current company (the
// application's tag) and its country; rows for every company (0) and every
// country (0) are listed beside the specific ones. The query runs when the
// dialog is shown.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Ui
{
class TDlgVaneflags;
}

class SClientDataSet;
class SDataSource;
class SDCOMConnection;

class TDlgVaneflags : public QDialog
{
    Q_OBJECT
public:
    // The codes are copied; the connection is the session's and is not owned.
    TDlgVaneflags(QWidget *AOwner, const QStringList &pSlCodVane, SDCOMConnection *pConexionDcom);
    TDlgVaneflags(QWidget *AOwner, const std::vector<QString> &pArCodVane,
                  SDCOMConnection *pConexionDcom);
    ~TDlgVaneflags() override;

    void FormShow();
    void QryGnVanefCalcFields();

    // The condition that limits the flags query to `pInCodigos` codes, each a
    // statement parameter CODVARI1, CODVARI2, ...; empty for no codes.
    static QString CondicionCodigos(int pInCodigos);

    const QStringList &ArCodVari() const { return fArCodVari; }
    qint16 SmPaiEmpr() const { return fSmPaiEmpr; }

    SClientDataSet *QryGnVanef = nullptr;
    SDataSource *DtsGnVanef = nullptr;
    SClientDataSet *QryTemporal = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CargarCodigos();
    void LeerPaisEmpresa(qint16 pSmCodEmpr);
    void MostrarFilas();
    qint16 EmpresaActual() const;

    std::unique_ptr<Ui::TDlgVaneflags> FUi;
    QStringList fArCodVari;
    SDCOMConnection *fDcomConnection = nullptr;
    qint16 fSmPaiEmpr = 1;
};
