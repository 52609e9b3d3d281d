#pragma once
// The link between a data set and the data-aware controls that show it: it
// passes the data set's notices to its data links (unless disabled), tells
// them about state changes, and puts the data set in edit state when a control
// starts editing (autoEdit).

#include "db/DataSet.h"
#include "db/DbExport.h"

#include <QList>
#include <QObject>

#include <functional>

namespace db
{

class DataLink;

class LURIEN_DB_EXPORT DataSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *dataSet READ dataSetObject WRITE setDataSetObject)
    Q_PROPERTY(bool autoEdit READ autoEdit WRITE setAutoEdit)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)

public:
    explicit DataSource(QObject *parent = nullptr);
    ~DataSource() override;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    // Inactive when there is no data set or the source is disabled.
    DataSetState state() const;
    // With autoEdit and the data set browsing: puts it in edit state.
    void edit();
    const QList<DataLink *> &dataLinks() const { return m_links; }

    // Notices: a field (or, with nullptr, the whole record) changed; the
    // state changed; controls are asked to write their edits.
    std::function<void(DataSource &, Field *)> onDataChange;
    std::function<void(DataSource &)> onStateChange;
    std::function<void(DataSource &)> onUpdateData;

private:
    friend class DataSet;
    friend class DataLink;
    QObject *dataSetObject() const { return m_dataSet; }
    void setDataSetObject(QObject *dataSet);
    void dataEvent(DataEvent event, Field *field);
    void notifyLinks(DataEvent event, Field *field);
    void addLink(DataLink *link);
    void removeLink(DataLink *link);

    DataSet *m_dataSet = nullptr;
    bool m_autoEdit = true;
    bool m_enabled = true;
    DataSetState m_lastState = DataSetState::Inactive;
    QList<DataLink *> m_links;
};

} // namespace db
