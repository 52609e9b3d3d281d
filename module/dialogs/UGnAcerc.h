#pragma once
// TFrmGnAcerc: the about box of a process. It shows the suite's logo and legal
// warning, the process title and the module file, the client and server
// versions and dates, and the machine's free disk space, total memory and
// memory load. The caller stores the texts with PGn_Acercade, shows the box
// modally and frees it.

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui
{
class TFrmGnAcerc;
}

class TFrmGnAcerc : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGnAcerc(QWidget *AOwner = nullptr);
    ~TFrmGnAcerc() override;

    void PGn_Acercade(const QString &pApplicationName, const QString &pFileName,
                      const QString &pVersionServidor, const QString &pFechaServidor,
                      const QString &pVersionCliente, const QString &pFechaCliente);

    // Fills the labels; runs every time the box is shown.
    void FormShow();
    void OKButtonClick();

    // The title as the box shows it: the part after its last "-", trimmed.
    static QString TituloVisible(const QString &pStTitulo);
    // Free disk space in megabytes ("1.234 MB libres"); empty when unknown.
    static QString TextoEspacioLibre(qint64 pInBytes);
    // Total physical memory in kilobytes ("16.384 KB").
    static QString TextoMemoriaTotal(quint64 pInBytes);
    // Memory load ("42 %").
    static QString TextoMemoriaUsada(int pInPorcentaje);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmGnAcerc> FUi;
    QString FApplicationName;
    QString FFileName;
    QString FVersionServidor;
    QString FFechaServidor;
    QString FVersionCliente;
    QString FFechaCliente;
};
