#pragma once
// A check box bound to a field. The field's value ticks the box when it is
// one of the checked values and clears it when it is one of the unchecked
// values ("S" and "N" unless set otherwise; a list may hold several values
// separated by ";", compared without regard to case); a Boolean field ticks
// it when true; a null or any other value shows the box greyed. A click
// edits the record (see DBFieldControl) and writes the first checked or
// unchecked value at once (true or false into a Boolean field; null when
// greyed, which only allowGrayed lets a click choose).

#include "ui/DBFieldControl.h"
#include "ui/UiExport.h"

#include <QCheckBox>

namespace ui
{

class LURIEN_UI_EXPORT DBCheckBox : public QCheckBox, public DBFieldControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QString valueChecked READ valueChecked WRITE setValueChecked)
    Q_PROPERTY(QString valueUnchecked READ valueUnchecked WRITE setValueUnchecked)
    Q_PROPERTY(bool allowGrayed READ allowGrayed WRITE setAllowGrayed)

public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    DBCheckBox(const QString &text, QWidget *parent = nullptr);

    const QString &valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString &values);
    const QString &valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString &values);
    bool allowGrayed() const { return m_allowGrayed; }
    void setAllowGrayed(bool allow) { m_allowGrayed = allow; }

protected:
    void nextCheckState() override;
    void showField() override;
    void writeField() override;

private:
    Qt::CheckState fieldState() const;

    QString m_valueChecked = QStringLiteral("S");
    QString m_valueUnchecked = QStringLiteral("N");
    bool m_allowGrayed = false;
};

} // namespace ui
