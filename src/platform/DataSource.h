#pragma once
// A named link between a record set and the grids and data-aware edits that show it.
// Windows find it by name on its owner (e.g. "DataPre" on the data module) and bind
// their views to dataSet().
#include "platform/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace kvr {

class DataSource : public QObject {
    Q_OBJECT
public:
    DataSource(const QString &name, DataSet *dataSet, QObject *parent = nullptr)
        : QObject(parent), m_dataSet(dataSet)
    {
        setObjectName(name);
    }

    DataSet *dataSet() const { return m_dataSet; }

private:
    QPointer<DataSet> m_dataSet;
};

} // namespace kvr
