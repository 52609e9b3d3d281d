#pragma once
// SDataSource: the suite's data source, with the navigator it serves as a
// stored reference.

#include "db/DataSource.h"

#include <QPointer>

class SDataSource : public db::DataSource
{
    Q_OBJECT
    Q_PROPERTY(QObject *SNavigator READ SNavigator WRITE SetSNavigator)

public:
    explicit SDataSource(QObject *owner = nullptr);

    QObject *SNavigator() const { return FSNavigator; }
    void SetSNavigator(QObject *navigator) { FSNavigator = navigator; }
    // Kept for the suite's forms; it has no effect.
    void UpdateComponentRequiredColor();

private:
    QPointer<QObject> FSNavigator;
};
