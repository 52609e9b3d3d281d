#pragma once
// TDlgDependInfo: the linked-libraries dialog. It lists the suite's run-time
// libraries that the process can load, each with its folder, file version
// and date; a library that cannot be loaded is left out. The list is rebuilt
// every time the dialog is shown.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui
{
class TDlgDependInfo;
}

namespace db
{
class ClientDataSet;
}

struct TDependInfo {
    QString FileName;
    QString Ruta; // folder, ending in "/"
    QString Version;
    QString Fecha;
};

class TDlgDependInfo : public QDialog
{
    Q_OBJECT
public:
    // The suite's run-time libraries, in the order they are listed.
    static QStringList PaquetesDelSistema();

    explicit TDlgDependInfo(QWidget *AOwner = nullptr,
                            const QStringList &pArPaquetes = PaquetesDelSistema());
    ~TDlgDependInfo() override;

    void FormCreate();
    void FormShow();
    // Refills cdsMain (and the grid) and moves to its first row.
    void MostrarInfoDependencias();
    // Empty fields for a library that cannot be loaded; version and date are
    // left empty when they cannot be read.
    TDependInfo getLibraryInfo(const QString &FileName) const;

    db::ClientDataSet *cdsMain = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CentrarEnPropietario();

    std::unique_ptr<Ui::TDlgDependInfo> FUi;
    QStringList FArPaquetes;
};
