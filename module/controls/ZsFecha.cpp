#include "controls/ZsFecha.h"

#include "controls/UDateInfo.h"

#include "db/DataSource.h"
#include "db/FieldDataLink.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "ui/FocusMark.h"
#include "ui/Guard.h"
#include "ui/Resources.h"

namespace
{

// The longest date text the button hands around.
constexpr int kInLongitudFecha = 255;
const QString kStFormatoFechaPorOmision = QStringLiteral("dd/MM/yyyy");

} // namespace

TZsFecha::TZsFecha(QWidget *AOwner)
    : QToolButton(AOwner), FDataLink(std::make_unique<db::FieldDataLink>())
{
    // The picture's disabled look comes from the icon itself.
    const QPixmap lFecha = ui::resourcePicture(QStringLiteral("Fecha"));
    setIcon(QIcon(lFecha));
    setIconSize(lFecha.size());
    setAutoRaise(true);
    // A flat button's style shows no focus: the button marks it itself.
    ui::markFocus(this);
    resize(28, 28);
    ui::connectGuarded(this, &QToolButton::clicked, this, &TZsFecha::Click);
}

TZsFecha::~TZsFecha() = default;

QString TZsFecha::DatField() const
{
    return FDataLink->fieldName();
}

void TZsFecha::setDatField(const QString &pStCampo)
{
    FDataLink->setFieldName(pStCampo);
}

db::DataSource *TZsFecha::DataSource() const
{
    return FDataLink->dataSource();
}

void TZsFecha::setDataSource(db::DataSource *pDataSource)
{
    FDataLink->setDataSource(pDataSource);
}

void TZsFecha::Click()
{
    rtl::FormatSettings &lFormatos = rtl::formatSettings();
    if (lFormatos.shortDateFormat.trimmed().isEmpty())
        lFormatos.shortDateFormat = kStFormatoFechaPorOmision;

    QString lStFecha = TextoInicial().left(kInLongitudFecha);
    if (lStFecha.isEmpty() || lStFecha == kFechaDesconocida)
        lStFecha = rtl::formatDateTime(lFormatos.shortDateFormat, rtl::DateTime::today());
    {
        TLurienDate lFrmFecha(window());
        lFrmFecha.GetDate(lStFecha, kInLongitudFecha);
    }
    FFecha = lStFecha;
    if (DataSource() && FFecha != kFechaDesconocida)
        EscribirEnCampo(FFecha);
    emit OnClick();
}

// The linked field's text when a data source is assigned (empty while the
// field cannot be reached, so the calendar opens on today), else Fecha.
QString TZsFecha::TextoInicial() const
{
    if (!DataSource())
        return FFecha;
    const db::Field *lCampo = FDataLink->field();
    return lCampo ? lCampo->displayText() : QString();
}

// With automatic editing the data set is put into edit state first; without
// it only a record being inserted takes the date.
void TZsFecha::EscribirEnCampo(const QString &pStFecha)
{
    db::DataSource *lDataSource = DataSource();
    db::DataSet *lDataSet = lDataSource->dataSet();
    if (!lDataSet)
        return;
    if (!lDataSource->autoEdit() && lDataSource->state() != db::DataSetState::Insert)
        return;
    lDataSet->edit();
    lDataSet->fieldByName(FDataLink->fieldName())->setText(pStFecha);
}
