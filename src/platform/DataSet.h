#pragma once
// What grids and data-aware edits need of any record set: the client datasets
// (ClientDataSet) and the database queries (Query) both provide it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <type_traits>
#include <vector>

namespace kvr {

class DataSet : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DataSet() override = default;

    virtual bool active() const = 0;
    virtual int recordCount() const = 0;          // throws Error when closed
    virtual QStringList fieldNames() const = 0;   // in field order
    // Value of a field of the record at a row (0-based, index order); null QVariant = no value.
    virtual QVariant valueAt(int row, const QString &field) const = 0;
    // Row of the current record, -1 when there is none.
    virtual int currentRow() const = 0;
    // Moves the cursor to a row (as a click in a grid does), with the dataset's own
    // rules for a pending edit and its after-scroll event.
    virtual void moveToRow(int row) = 0;

signals:
    // The set of records or their values changed (open, close, post, delete, ...).
    void dataChanged();
    // The current record changed (after-scroll).
    void afterScroll();
    // Row-by-row notices, so views follow a single change without a reset. Rows are
    // 0-based in index order. rowMoved: a post re-sorted the record from one row to
    // another (to = its final row).
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowUpdated(int row);
    void rowMoved(int from, int to);
};

// Every row of the set, in index order, each made into a value by make(row). A closed
// set is no empty set: reading it throws Error, as recordCount() does.
template <typename Make>
auto readRows(const DataSet *set, Make make) -> std::vector<std::invoke_result_t<Make &, int>>
{
    std::vector<std::invoke_result_t<Make &, int>> rows;
    const int n = set->recordCount();
    rows.reserve(n);
    for (int row = 0; row < n; ++row)
        rows.push_back(make(row));
    return rows;
}

} // namespace kvr
