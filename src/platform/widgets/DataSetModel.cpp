#include "platform/widgets/DataSetModel.h"

#include "platform/Error.h"
#include "platform/widgets/Dialogs.h"
#include "platform/FailureText.h"

#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTableView>

#include <exception>

namespace kvr {

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

QStringList missingFields(const DataSet *dataSet, const QStringList &fields)
{
    QStringList missing;
    if (!dataSet || !dataSet->active())
        return missing;
    const QStringList known = dataSet->fieldNames();
    for (const QString &field : fields)
        if (!known.contains(field.trimmed(), Qt::CaseInsensitive))
            missing.append(field);
    return missing;
}

void requireFields(const DataSet *dataSet, const QStringList &fields)
{
    const QStringList missing = missingFields(dataSet, fields);
    if (missing.isEmpty())
        return;
    const QString owner = dataSet->objectName();
    const QString text = QStringLiteral("campo '%1' não encontrado.").arg(missing.first());
    throw Error(owner.isEmpty() ? QStringLiteral("Campo '%1' não encontrado.").arg(missing.first())
                                       : owner + QStringLiteral(": ") + text);
}

namespace {

QStringList fieldsOf(const QList<GridColumn> &columns)
{
    QStringList fields;
    for (const GridColumn &column : columns)
        fields.append(column.field);
    return fields;
}

} // namespace

DataSetModel::DataSetModel(DataSet *dataSet, const QList<GridColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet), m_chosen(columns)
{
    requireFields(dataSet, fieldsOf(columns));
    if (dataSet) {
        connect(dataSet, &DataSet::dataChanged, this, &DataSetModel::reload);
        connect(dataSet, &DataSet::rowInserted, this, &DataSetModel::rowInserted);
        connect(dataSet, &DataSet::rowRemoved, this, &DataSetModel::rowRemoved);
        connect(dataSet, &DataSet::rowUpdated, this, &DataSetModel::rowUpdated);
        connect(dataSet, &DataSet::rowMoved, this, &DataSetModel::rowMoved);
    }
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
    const QScopedValueRollback<bool> following(m_following, true);
    beginResetModel();
    m_rows = 0;
    m_columns = m_chosen;
    if (m_dataSet && m_dataSet->active()) {
        try {
            m_rows = m_dataSet->recordCount();
        } catch (const Error &) {
            m_rows = 0;
        }
        if (m_chosen.isEmpty()) {
            for (const QString &name : m_dataSet->fieldNames())
                m_columns.append({name, QString()});
        } else if (const QStringList missing = missingFields(m_dataSet, fieldsOf(m_chosen)); !missing.isEmpty()) {
            // Too late to refuse (the dataset is opening); the column shows empty.
            qCritical("Grid on %s: no field %s", qPrintable(m_dataSet->objectName()), qPrintable(missing.join(u',')));
        }
    }
    endResetModel();
}

// The notices come after the dataset changed; the model's own row count is what the
// views know until the matching end*Rows(). A notice that does not fit the rows the
// model holds (none should) falls back to a reset.

bool DataSetModel::followingNotice() const
{
    return m_following;
}

void DataSetModel::rowInserted(int row)
{
    const QScopedValueRollback<bool> following(m_following, true);
    if (row < 0 || row > m_rows) {
        reload();
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    endInsertRows();
}

void DataSetModel::rowRemoved(int row)
{
    const QScopedValueRollback<bool> following(m_following, true);
    if (row < 0 || row >= m_rows) {
        reload();
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
}

void DataSetModel::rowUpdated(int row)
{
    if (row < 0 || row >= m_rows) {
        reload();
        return;
    }
    if (!m_columns.isEmpty())
        emit QAbstractItemModel::dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DataSetModel::rowMoved(int from, int to)
{
    const QScopedValueRollback<bool> following(m_following, true);
    if (from < 0 || from >= m_rows || to < 0 || to >= m_rows) {
        reload();
        return;
    }
    if (from != to) {
        // Qt counts the destination before the move: one past the final row when
        // the record goes down.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        endMoveRows();
    }
    rowUpdated(to);   // a post moved it: its values changed as well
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
    if (!index.isValid() || !m_dataSet || index.row() >= m_rows || index.column() >= m_columns.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return QVariant();
    QVariant value;
    try {
        value = m_dataSet->valueAt(index.row(), m_columns.at(index.column()).field);
    } catch (const Error &) {
        return QVariant();   // a field the dataset does not have shows empty
    }
    if (role == Qt::TextAlignmentRole) {
        if (const Qt::Alignment chosen = m_columns.at(index.column()).alignment; chosen != Qt::Alignment())
            return QVariant::fromValue(chosen);
        const int type = value.metaType().id();
        const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return displayText(value);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size()) {
        const GridColumn &column = m_columns.at(section);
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
    const int row = dataSet->active() ? dataSet->currentRow() : -1;
    if (row < 0 || row >= model->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex current = selection->currentIndex();
    if (current.row() == row && selection->isRowSelected(row))
        return;
    const QModelIndex target = model->index(row, current.isValid() ? current.column() : 0);
    selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(target);
}

} // namespace

DataSetModel *bindGrid(QTableView *view, DataSet *dataSet, const QList<GridColumn> &columns)
{
    auto *model = new DataSetModel(dataSet, columns, view);   // throws before the view changes
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // One height for every row: the view never measures rows, however many. No row
    // numbers at the side (the header would measure its labels at every change).
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->hide();
    for (int column = 0; column < columns.size(); ++column)
        if (columns.at(column).width >= 0)
            view->setColumnWidth(column, columns.at(column).width);

    if (dataSet) {
        // Connected after the model's own slots, so the rows are there when selecting.
        const auto follow = [view, model] { selectCurrentRow(view, model); };
        QObject::connect(dataSet, &DataSet::dataChanged, view, follow);
        QObject::connect(dataSet, &DataSet::afterScroll, view, follow);
        QObject::connect(dataSet, &DataSet::rowInserted, view, follow);
        QObject::connect(dataSet, &DataSet::rowRemoved, view, follow);
        QObject::connect(dataSet, &DataSet::rowMoved, view, follow);
    }
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view, model](const QModelIndex &current) {
                         // While a row goes, the view picks a new current row in the
                         // numbering before the change: the dataset's own cursor wins.
                         if (model->followingNotice())
                             return;
                         DataSet *ds = model->dataSet();
                         if (!current.isValid() || !ds || !ds->active() || current.row() == ds->currentRow())
                             return;
                         // A failure must not leave through the event loop: it is shown
                         // like every failure no handler catches.
                         QString message;
                         try {
                             ds->moveToRow(current.row());
                             return;
                         } catch (const Error &e) {
                             message = e.message();
                         } catch (const std::exception &e) {
                             message = unexpectedFailureText(e);
                         }
                         selectCurrentRow(view, model);
                         showError(view->window(), message);
                         emit model->moveFailed(message);
                     });
    selectCurrentRow(view, model);
    return model;
}

} // namespace kvr

#include "moc_DataSetModel.cpp"
