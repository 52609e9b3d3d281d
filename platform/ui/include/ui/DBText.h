#pragma once
// A label bound to a field: it shows the field's display text as the record
// changes, and edits nothing.

#include "ui/DBFieldControl.h"
#include "ui/UiExport.h"

#include <QLabel>

namespace ui
{

class LURIEN_UI_EXPORT DBText : public QLabel, public DBFieldControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DBText(QWidget *parent = nullptr);

protected:
    void showField() override;
    void writeField() override {}
};

} // namespace ui
