/*
 * Presents a DataSet as a read-only Qt table and keeps a QTableView's selection and the dataset's
 * cursor in step. The model caches only the row count and the column list, and reload() rebuilds
 * them on every dataChanged. Each cell is read from the dataset on demand through valueAt.
 * bindGrid makes the view own the model, has dataChanged and afterScroll move the selection to the
 * cursor, and has a newly chosen row move the cursor. When the dataset refuses a move, the
 * selection returns to the cursor's row, the error box is shown and moveFailed is emitted.
 */
#include "platform/DataSetModel.h"

#include "platform/DataSetError.h"
#include "platform/Dialogs.h"

#include <QDate>
#include <QItemSelectionModel>
#include <QTableView>

#include <exception>

namespace kvr {

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Dates are formatted as dd/MM/yyyy, so a QDate of 5 March 2024 shows as 05/03/2024; every
    // other type uses QVariant's own text.
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

DataSetModel::DataSetModel(DataSet *dataSet, const QList<GridColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet), m_chosen(columns)
{
    if (dataSet)
        connect(dataSet, &DataSet::dataChanged, this, &DataSetModel::reload);
    // Runs once here so the counts are set before any view asks; with a null dataset the grid
    // stays empty.
    reload();
}

DataSet *DataSetModel::dataSet() const
{
    return m_dataSet.data();
}

QString DataSetModel::fieldAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).field : QString();
}

void DataSetModel::reload()
{
    // A full reset, because both the row count and the column list may change.
    beginResetModel();
    m_rows = 0;
    // Starts again from the chosen columns, so the field names appended when none were chosen do
    // not pile up over repeated reloads.
    m_columns = m_chosen;
    if (m_dataSet && m_dataSet->active()) {
        try {
            m_rows = m_dataSet->recordCount();
        } catch (const DataSetError &) {
            m_rows = 0;
        }
        if (m_chosen.isEmpty()) {
            for (const QString &name : m_dataSet->fieldNames())
                m_columns.append({name, QString()});
        }
    }
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // The QPointer becomes null when the dataset is destroyed, and rows beyond the cached count
    // are never read.
    if (!index.isValid() || !m_dataSet || index.row() >= m_rows || index.column() >= m_columns.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return QVariant();
    QVariant value;
    try {
        value = m_dataSet->valueAt(index.row(), m_columns.at(index.column()).field);
    } catch (const DataSetError &) {
        return QVariant();   // a field the dataset does not have shows empty
    }
    if (role == Qt::TextAlignmentRole) {
        const int type = value.metaType().id();
        const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double;
        // Int, LongLong and Double values align right and everything else aligns left, so a cell
        // holding 42 is right-aligned and "abc" is left-aligned.
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return displayText(value);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size()) {
        const GridColumn &column = m_columns.at(section);
        // A column {"CODE", ""} is headed "CODE".
        return column.title.isEmpty() ? column.field : column.title;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

namespace {

// Selects the dataset's current row in the view (nothing when it has none).
void selectCurrentRow(QTableView *view, DataSetModel *model)
{
    QItemSelectionModel *selection = view->selectionModel();
    DataSet *dataSet = model->dataSet();
    if (!selection || !dataSet)
        return;
    // An inactive dataset counts as having no row, so the selection is cleared.
    const int row = dataSet->active() ? dataSet->currentRow() : -1;
    if (row < 0 || row >= model->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex current = selection->currentIndex();
    // When the row is already current and selected, nothing is done, so the view is not scrolled
    // again.
    if (current.row() == row && selection->isRowSelected(row))
        return;
    // Keeps the current column: moving from (2,3) to row 5 selects (5,3).
    const QModelIndex target = model->index(row, current.isValid() ? current.column() : 0);
    selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(target);
}

} // namespace

DataSetModel *bindGrid(QTableView *view, DataSet *dataSet, const QList<GridColumn> &columns)
{
    auto *model = new DataSetModel(dataSet, columns, view);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);

    if (dataSet) {
        // Connected after the model's own reload, so the rows are there when selecting.
        QObject::connect(dataSet, &DataSet::dataChanged, view, [view, model] { selectCurrentRow(view, model); });
        QObject::connect(dataSet, &DataSet::afterScroll, view, [view, model] { selectCurrentRow(view, model); });
    }
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view, model](const QModelIndex &current) {
                         DataSet *ds = model->dataSet();
                         // This check stops the echo. When selectCurrentRow puts the view on the
                         // dataset's row, that row already equals currentRow, so moveToRow is not
                         // called again.
                         if (!current.isValid() || !ds || !ds->active() || current.row() == ds->currentRow())
                             return;
                         // A failure must not leave through the event loop: it is shown
                         // like every failure no handler catches.
                         QString message;
                         try {
                             ds->moveToRow(current.row());
                             // On success, the dataset's afterScroll has already selected the row.
                             return;
                         } catch (const DataSetError &e) {
                             message = e.message();
                         } catch (const std::exception &e) {
                             message = QString::fromLocal8Bit(e.what());
                         }
                         // The selection goes back to the dataset's row before the message box
                         // opens.
                         selectCurrentRow(view, model);
                         showError(view->window(), message);
                         emit model->moveFailed(message);
                     });
    // Puts the view on the dataset's current row right away.
    selectCurrentRow(view, model);
    return model;
}

} // namespace kvr

#include "moc_DataSetModel.cpp"
