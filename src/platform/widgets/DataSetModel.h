#pragma once
// Read-only grids over a DataSet: a table model showing its records, and the binding
// that keeps a QTableView's current row and the dataset's cursor in step.
#include "platform/DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTableView;

namespace kvr {

// One column of a grid: the field it shows, its title (the field name when empty),
// its width in pixels (-1: the view's default) and the alignment of its cells (none:
// numbers to the right, the rest to the left, all centred vertically).
struct GridColumn {
    QString field;
    QString title;
    int width = -1;
    Qt::Alignment alignment = {};
};

// Text a grid or an edit shows for a field value: dates as dd/MM/yyyy, null as nothing.
QString displayText(const QVariant &value);

// The fields of the list that the open dataset lacks (compared without regard to
// case); none when the dataset is closed.
QStringList missingFields(const DataSet *dataSet, const QStringList &fields);
// Throws Error naming the first field the open dataset lacks.
void requireFields(const DataSet *dataSet, const QStringList &fields);

// The model follows the dataset's row-by-row notices (a row inserted, removed,
// changed or moved by a post) with the matching row signals, so a single change
// costs the views one row, and their selection stays on its record; dataChanged()
// of the dataset (open, close, end of a batch) resets the model.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // No columns: every field of the dataset, titled by its name. A column naming a
    // field the dataset lacks (checked whenever the dataset is open) is a
    // Error here; found only at a later opening, it shows empty and is
    // reported in the log.
    explicit DataSetModel(DataSet *dataSet, const QList<GridColumn> &columns = {}, QObject *parent = nullptr);

    DataSet *dataSet() const;
    QString fieldAt(int column) const;
    // True while the model passes a change of the dataset on to the views.
    bool followingNotice() const;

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
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowUpdated(int row);
    void rowMoved(int from, int to);

    QPointer<DataSet> m_dataSet;
    QList<GridColumn> m_chosen;
    QList<GridColumn> m_columns;   // shown now
    int m_rows = 0;
    bool m_following = false;
};

// Shows the dataset in the view (read-only, whole rows, one at a time, rows of one
// fixed height and no row numbers, the columns' widths) and keeps the view's current row and the
// dataset's cursor together: choosing a row moves the cursor (DataSet::moveToRow),
// and every move of the cursor selects its row. The model belongs to the view. A
// column naming a field the open dataset lacks: Error, and the view is left
// as it was.
DataSetModel *bindGrid(QTableView *view, DataSet *dataSet, const QList<GridColumn> &columns = {});

} // namespace kvr
