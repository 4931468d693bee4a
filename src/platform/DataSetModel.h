#pragma once
// Read-only grids over a DataSet: a table model showing its records, and the binding
// that keeps a QTableView's current row and the dataset's cursor in step.
#include "platform/DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

class QTableView;

namespace kvr {

// One column of a grid: the field it shows and its title (the field name when empty).
struct GridColumn {
    QString field;
    QString title;
};

// Text a grid or an edit shows for a field value: dates as dd/MM/yyyy, null as nothing.
QString displayText(const QVariant &value);

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // No columns: every field of the dataset, titled by its name.
    explicit DataSetModel(DataSet *dataSet, const QList<GridColumn> &columns = {}, QObject *parent = nullptr);

    DataSet *dataSet() const;
    QString fieldAt(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A row chosen in a bound grid could not become current (the dataset refused the
    // move, or a handler of its after-scroll failed); the grid went back to the
    // dataset's row and showed the message in the standard error box already.
    void moveFailed(const QString &message);

private:
    void reload();

    QPointer<DataSet> m_dataSet;
    QList<GridColumn> m_chosen;
    QList<GridColumn> m_columns;   // shown now
    int m_rows = 0;
};

// Shows the dataset in the view (read-only, whole rows, one at a time) and keeps the
// view's current row and the dataset's cursor together: choosing a row moves the
// cursor (DataSet::moveToRow), and every move of the cursor selects its row. The
// model belongs to the view.
DataSetModel *bindGrid(QTableView *view, DataSet *dataSet, const QList<GridColumn> &columns = {});

} // namespace kvr
