#include "controls/UDateInfo.h"

#include "ui_UDateInfo.h"

#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "ui/Desktop.h"
#include "ui/Guard.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QLinearGradient>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

namespace
{

// The date handed to GetDate, shown by the next showing of the form.
QString gStFechaPorMostrar;

// The calendar's title band: colour 0xBB7C2F as the platform stores colours
// (blue, green, red from the high byte down).
const QColor kColorTitulo(0x2F, 0x7C, 0xBB);
const QColor kColorDiasAjenos(192, 192, 192);
constexpr int kInEsquinaAlMostrar = 17;

// The calendar speaks Spanish whatever the machine's language; only the
// dates it hands back follow the process-wide format settings.
const QLocale kLocaleCalendario(QLocale::Spanish, QLocale::Colombia);

const rtl::FormatSettings &NombresEspanoles()
{
    static const rtl::FormatSettings lNombres = rtl::FormatSettings::spanish();
    return lNombres;
}

// The form's outline: a rectangle with rounded corners whose ellipses are
// pInAnchoElipse x pInAltoElipse.
QRegion RegionRedondeada(const QSize &pTamano, int pInAnchoElipse, int pInAltoElipse)
{
    QPainterPath lContorno;
    lContorno.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(pTamano)), pInAnchoElipse / 2.0,
                             pInAltoElipse / 2.0);
    return QRegion(lContorno.toFillPolygon().toPolygon());
}

// The background picture: the title band with the caption over a pale
// gradient.
QPixmap FondoCalendario(const QSize &pTamano, const QString &pStTitulo, const QFont &pFuente)
{
    QPixmap lFondo(pTamano);
    QPainter lPintor(&lFondo);
    QLinearGradient lDegradado(0, 0, 0, pTamano.height());
    lDegradado.setColorAt(0, QColor(214, 228, 242));
    lDegradado.setColorAt(1, Qt::white);
    lPintor.fillRect(lFondo.rect(), lDegradado);
    const QRect lBanda(0, 0, pTamano.width(), 26);
    lPintor.fillRect(lBanda, kColorTitulo);
    QFont lFuente = pFuente;
    lFuente.setBold(true);
    lPintor.setFont(lFuente);
    lPintor.setPen(Qt::white);
    lPintor.drawText(lBanda.adjusted(10, 0, -30, 0), Qt::AlignLeft | Qt::AlignVCenter, pStTitulo);
    return lFondo;
}

// Paints the row of day names with the module's short day names; the day
// cells are the calendar's own delegate's.
class TNombresDias : public QStyledItemDelegate
{
public:
    TNombresDias(const TLurienDate *pForma, QAbstractItemDelegate *pDias)
        : QStyledItemDelegate(pDias), FForma(pForma), FDias(pDias)
    {
    }

    void paint(QPainter *pPintor, const QStyleOptionViewItem &pOpcion,
               const QModelIndex &pIndice) const override
    {
        if (pIndice.row() != 0) {
            FDias->paint(pPintor, pOpcion, pIndice);
            return;
        }
        // The cell as the calendar paints it, and the name centred over the
        // whole cell, without the style's text margins (the columns are narrow).
        QStyleOptionViewItem lOpcion = pOpcion;
        initStyleOption(&lOpcion, pIndice);
        lOpcion.text.clear();
        const QWidget *lVista = pOpcion.widget;
        QStyle *lEstilo = lVista ? lVista->style() : QApplication::style();
        lEstilo->drawControl(QStyle::CE_ItemViewItem, &lOpcion, pPintor, lVista);
        pPintor->save();
        pPintor->setFont(lOpcion.font);
        pPintor->setPen(lOpcion.palette.color(QPalette::Text));
        if (const QVariant lColor = pIndice.data(Qt::ForegroundRole); lColor.isValid())
            pPintor->setPen(lColor.value<QBrush>().color());
        pPintor->drawText(pOpcion.rect, Qt::AlignCenter, FForma->TituloColumna(pIndice.column()));
        pPintor->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &pOpcion, const QModelIndex &pIndice) const override
    {
        return FDias->sizeHint(pOpcion, pIndice);
    }

private:
    const TLurienDate *FForma;
    QAbstractItemDelegate *FDias;
};

} // namespace

QString TLurienDate::NombreDia(Qt::DayOfWeek pDia)
{
    // The platform's names start on Sunday.
    return NombresEspanoles().shortDayNames.value(int(pDia) % 7);
}

QString TLurienDate::NombreMes(int pInMes)
{
    return NombresEspanoles().longMonthNames.value(pInMes - 1);
}

QString TLurienDate::TituloColumna(int pInColumna) const
{
    // The calendar shows no week numbers: column 0 is the first day of the week.
    const int lInPrimero = int(FUi->MnthClndrLurien->firstDayOfWeek());
    return NombreDia(Qt::DayOfWeek((lInPrimero - 1 + pInColumna) % 7 + 1));
}

TLurienDate::TLurienDate(QWidget *AOwner)
    : QDialog(AOwner), FUi(std::make_unique<Ui::TLurienDate>())
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ui::centerOnScreen(*this);
    FUi->Image2->setPixmap(FondoCalendario(size(), windowTitle(), font()));
    FUi->Image2->installEventFilter(this);

    ui::connectGuarded(FUi->SpeedButton1, &QToolButton::clicked, this,
                       &TLurienDate::SpeedButton1Click);
    ui::connectGuarded(FUi->BtnAceptar, &QPushButton::clicked, this, [this] { accept(); });
    ui::connectGuarded(FUi->MnthClndrLurien, &QCalendarWidget::activated, this,
                       &TLurienDate::MnthClndrLurienDblClick);
    ui::connectGuarded(FUi->MnthClndrLurien, &QCalendarWidget::currentPageChanged, this,
                       &TLurienDate::NombrarMeses);
    FormCreate();
}

TLurienDate::~TLurienDate() = default;

void TLurienDate::GetDate(QString &pStFecha, int pInLongitudMaxima)
{
    gStFechaPorMostrar = pStFecha;
    if (ui::execModal(*this) == QDialog::Accepted) {
        const rtl::DateTime lDtFecha =
            rtl::DateTime::fromQDate(FUi->MnthClndrLurien->selectedDate());
        pStFecha = rtl::formatDateTime(rtl::formatSettings().shortDateFormat, lDtFecha)
                       .left(qMax(pInLongitudMaxima, 0));
    } else {
        pStFecha = kFechaDesconocida;
    }
}

void TLurienDate::FormCreate()
{
    setMask(RegionRedondeada(size(), width() / 10, height() / 10));
    EstilizarCalendario();
}

void TLurienDate::FormShow()
{
    setMask(RegionRedondeada(size(), kInEsquinaAlMostrar, kInEsquinaAlMostrar));
    rtl::DateTime lDtFecha;
    if (!rtl::tryStrToDate(gStFechaPorMostrar, lDtFecha))
        lDtFecha = rtl::DateTime::today();
    FUi->MnthClndrLurien->setSelectedDate(lDtFecha.toQDate());
    // The days take the arrow keys at once, without a click into them first.
    FUi->MnthClndrLurien->setFocus(Qt::ActiveWindowFocusReason);
}

void TLurienDate::MnthClndrLurienDblClick()
{
    FUi->BtnAceptar->click();
}

void TLurienDate::SpeedButton1Click()
{
    reject();
}

void TLurienDate::Image2MouseDown() {}

void TLurienDate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui::runGuarded(this, [this] { FormShow(); });
}

bool TLurienDate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FUi->Image2 && event->type() == QEvent::MouseButtonPress)
        ui::runGuarded(this, [this] { Image2MouseDown(); });
    return QDialog::eventFilter(watched, event);
}

// The calendar's own colours instead of the style's: window background for
// the control, a white month, window text for the days (weekends too), the
// title band in the suite's blue with white text, silver days of the
// neighbouring months.
void TLurienDate::EstilizarCalendario()
{
    QCalendarWidget *lCalendario = FUi->MnthClndrLurien;
    lCalendario->setLocale(kLocaleCalendario);
    const QPalette lSistema = QApplication::palette();
    QPalette lColores = lCalendario->palette();
    lColores.setColor(QPalette::Window, lSistema.color(QPalette::Base));
    lColores.setColor(QPalette::Base, Qt::white);
    lColores.setColor(QPalette::AlternateBase, Qt::white);
    lColores.setColor(QPalette::Text, lSistema.color(QPalette::Text));
    lColores.setColor(QPalette::WindowText, lSistema.color(QPalette::Text));
    lColores.setColor(QPalette::Disabled, QPalette::Text, kColorDiasAjenos);
    lCalendario->setPalette(lColores);

    QTextCharFormat lDias;
    lDias.setForeground(lSistema.color(QPalette::Text));
    lCalendario->setWeekdayTextFormat(Qt::Saturday, lDias);
    lCalendario->setWeekdayTextFormat(Qt::Sunday, lDias);
    // Day names in the regular weight, so that they fit their columns.
    QTextCharFormat lEncabezado = lCalendario->headerTextFormat();
    lEncabezado.setFontWeight(QFont::Normal);
    lCalendario->setHeaderTextFormat(lEncabezado);

    if (auto *lTitulo =
            lCalendario->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette lColoresTitulo = lTitulo->palette();
        lColoresTitulo.setColor(lTitulo->backgroundRole(), kColorTitulo);
        lColoresTitulo.setColor(lTitulo->foregroundRole(), Qt::white);
        lColoresTitulo.setColor(QPalette::ButtonText, Qt::white);
        lColoresTitulo.setColor(QPalette::WindowText, Qt::white);
        lTitulo->setPalette(lColoresTitulo);
    }
    QFont lFuente = lCalendario->font();
    lFuente.setBold(true);
    lCalendario->setFont(lFuente);

    // The Spanish month and day names, drawn by the form so that they fit.
    lCalendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    if (auto *lVista = lCalendario->findChild<QTableView *>()) {
        lVista->setItemDelegate(new TNombresDias(this, lVista->itemDelegate()));
        lVista->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }
    NombrarMeses();
}

void TLurienDate::NombrarMeses()
{
    QCalendarWidget *lCalendario = FUi->MnthClndrLurien;
    auto *lMes = lCalendario->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    if (!lMes)
        return;
    lMes->setText(NombreMes(lCalendario->monthShown()));
    if (const QMenu *lMeses = lMes->menu()) {
        const QList<QAction *> lAcciones = lMeses->actions();
        for (int i = 0; i < lAcciones.size(); ++i)
            lAcciones[i]->setText(NombreMes(i + 1));
    }
}
