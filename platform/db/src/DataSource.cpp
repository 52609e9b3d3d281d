/*
 * Passes the events of one data set on to an owner's handlers and to the attached links. All
 * notices go through dataEvent, which calls the matching handler first and then the links. While
 * the source is disabled it reports Inactive, and state events are the only ones that still get
 * through.
 */
#include "db/DataSource.h"

#include "db/DataLink.h"

#include "rtl/Exception.h"

namespace db
{

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::~DataSource()
{
    // No notices to the owner's handlers from a source being destroyed.
    onDataChange = nullptr;
    onStateChange = nullptr;
    onUpdateData = nullptr;
    setDataSet(nullptr);
    // Works on a copy, so a link may take itself out of m_links while it is being detached.
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links)
        link->setDataSource(nullptr);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addDataSource(this);
    // The state goes first, so listeners already know it when they are told of the new data set.
    dataEvent(DataEvent::UpdateState, nullptr);
    dataEvent(DataEvent::DataSetChange, nullptr);
}

void DataSource::setDataSetObject(QObject *dataSet)
{
    // Null passes and clears the data set; only an object of another type is refused.
    auto *typed = qobject_cast<DataSet *>(dataSet);
    if (dataSet && !typed)
        throw rtl::DatabaseError(QStringLiteral("%1: '%2' no es un conjunto de datos")
                                     .arg(objectName(), dataSet->objectName()));
    setDataSet(typed);
}

void DataSource::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    // On disabling, this event still reaches the links, while the DataSetChange after it stops in
    // dataEvent.
    dataEvent(DataEvent::UpdateState, nullptr);
    dataEvent(DataEvent::DataSetChange, nullptr);
}

DataSetState DataSource::state() const
{
    return m_dataSet && m_enabled ? m_dataSet->state() : DataSetState::Inactive;
}

void DataSource::edit()
{
    if (m_autoEdit && m_dataSet && state() == DataSetState::Browse)
        m_dataSet->edit();
}

void DataSource::dataEvent(DataEvent event, Field *field)
{
    if (event == DataEvent::UpdateState) {
        const DataSetState now = state();
        if (now != m_lastState) {
            m_lastState = now;
            if (onStateChange)
                onStateChange(*this);
        }
    } else if (!m_enabled) {
        return;
    } else if (event == DataEvent::UpdateRecord) {
        if (onUpdateData)
            onUpdateData(*this);
    } else if (event != DataEvent::LayoutChange && onDataChange) {
        onDataChange(*this, event == DataEvent::FieldChange ? field : nullptr);
    }
    notifyLinks(event, field);
}

void DataSource::notifyLinks(DataEvent event, Field *field)
{
    // A handler may add or remove links. The copy keeps the loop valid, and the test against
    // m_links skips a link removed by an earlier one.
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        if (m_links.contains(link))
            link->dataEvent(event, field);
    }
}

void DataSource::addLink(DataLink *link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void DataSource::removeLink(DataLink *link)
{
    m_links.removeOne(link);
}

} // namespace db
