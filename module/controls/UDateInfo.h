#pragma once
// TLurienDate: the borderless calendar form of the date button. GetDate shows
// it modally on a date given as text and hands back the chosen date in the
// process-wide short date format, or kFechaDesconocida when the user closed it
// without accepting.

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui
{
class TLurienDate;
}

// The text a cancelled pick leaves; hosts test for it before using a date.
inline const QString kFechaDesconocida = QStringLiteral("Unknown");

class TLurienDate : public QDialog
{
    Q_OBJECT
public:
    explicit TLurienDate(QWidget *AOwner = nullptr);
    ~TLurienDate() override;

    // pStFecha goes in as the date to show (an unreadable text shows today)
    // and comes out as the accepted date, cut to pInLongitudMaxima characters,
    // or as kFechaDesconocida.
    void GetDate(QString &pStFecha, int pInLongitudMaxima);

    // The names the calendar shows, in Spanish whatever the machine's
    // language: the short name of a day of the week and the long name of a
    // month (1-12).
    static QString NombreDia(Qt::DayOfWeek pDia);
    static QString NombreMes(int pInMes);
    // The day name over a column of the month (0 to 6).
    QString TituloColumna(int pInColumna) const;

    // Handlers.
    void FormCreate();
    void FormShow();
    void MnthClndrLurienDblClick();
    void SpeedButton1Click();
    void Image2MouseDown();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EstilizarCalendario();
    // The month button and its menu in the module's month names.
    void NombrarMeses();

    std::unique_ptr<Ui::TLurienDate> FUi;
};
