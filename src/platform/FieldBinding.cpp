/*
 * Keeps a read-only line edit showing one field of a dataset's current record. The constructor
 * connects the dataset's scroll and data-change signals to refresh and shows the field at once.
 * refresh reads the value through displayText and writes it to the edit.
 */
#include "platform/FieldBinding.h"

#include "platform/DataSetError.h"
#include "platform/DataSetModel.h"

#include <QLineEdit>

namespace kvr {

FieldBinding::FieldBinding(QLineEdit *edit, DataSet *dataSet, const QString &field)
    : QObject(edit), m_edit(edit), m_dataSet(dataSet), m_field(field)
{
    edit->setReadOnly(true);
    if (dataSet) {
        connect(dataSet, &DataSet::afterScroll, this, &FieldBinding::refresh);
        connect(dataSet, &DataSet::dataChanged, this, &FieldBinding::refresh);
    }
    refresh();
}

QString FieldBinding::field() const
{
    return m_field;
}

void FieldBinding::refresh()
{
    if (!m_edit)
        return;
    QString text;
    if (m_dataSet && m_dataSet->active() && m_dataSet->currentRow() >= 0) {
        try {
            text = displayText(m_dataSet->valueAt(m_dataSet->currentRow(), m_field));
        } catch (const DataSetError &) {
            text.clear();   // a field the dataset does not have shows empty
        }
    }
    m_edit->setText(text);
    // Puts the cursor at the start, so a text longer than the edit shows its beginning.
    m_edit->setCursorPosition(0);
}

FieldBinding *bindEdit(QLineEdit *edit, DataSet *dataSet, const QString &field)
{
    return new FieldBinding(edit, dataSet, field);
}

} // namespace kvr

#include "moc_FieldBinding.cpp"
