/*
 * Binds a QLineEdit to one field of a dataset and keeps the two in step. Each constructor checks
 * the field exists, hooks the dataset's scroll and change signals to refresh, and fills the edit
 * once. An editable binding also turns the operator's edits into writes through write, which puts
 * the dataset in edit state and stores the text. A text the field refuses stays in the edit and is
 * reported when editing finishes. The m_writing flag makes refresh skip any signal that arrives
 * during a write, so the text being typed is not overwritten.
 */
#include "platform/widgets/FieldBinding.h"

#include "platform/ClientDataSet.h"
#include "platform/Error.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Dialogs.h"
#include "platform/FailureText.h"

#include <QLineEdit>
#include <QScopedValueRollback>

#include <exception>

namespace kvr {

FieldBinding::FieldBinding(QLineEdit *edit, DataSet *dataSet, const QString &field)
    : QObject(edit), m_edit(edit), m_dataSet(dataSet), m_field(field)
{
    requireFields(dataSet, {field});
    edit->setReadOnly(true);
    connectDataSet();
    refresh();
}

FieldBinding::FieldBinding(QLineEdit *edit, ClientDataSet *dataSet, const QString &field, bool editable)
    : QObject(edit), m_edit(edit), m_dataSet(dataSet), m_editable(editable ? dataSet : nullptr), m_field(field)
{
    requireFields(dataSet, {field});
    edit->setReadOnly(!editable);
    connectDataSet();
    if (m_editable) {
        // A state change reshows the field, so a cancel brings back the stored value and a post
        // shows what was kept.
        connect(m_editable, &ClientDataSet::stateChanged, this, &FieldBinding::refresh);
        connect(m_editable, &DataSet::dataChanged, this, &FieldBinding::applyMaxLength);
        // textEdited fires only for the operator's edits, not for setText, so refresh filling the
        // edit never loops back into write.
        connect(edit, &QLineEdit::textEdited, this, &FieldBinding::typed);
        connect(edit, &QLineEdit::editingFinished, this, &FieldBinding::finished);
        applyMaxLength();
    }
    refresh();
}

void FieldBinding::connectDataSet()
{
    if (!m_dataSet)
        return;
    connect(m_dataSet, &DataSet::afterScroll, this, &FieldBinding::refresh);
    connect(m_dataSet, &DataSet::dataChanged, this, &FieldBinding::refresh);
    connect(m_dataSet, &DataSet::rowUpdated, this, &FieldBinding::refresh);
    connect(m_dataSet, &DataSet::rowMoved, this, &FieldBinding::refresh);
    connect(m_dataSet, &DataSet::rowRemoved, this, &FieldBinding::refresh);
}

QString FieldBinding::field() const
{
    return m_field;
}

bool FieldBinding::editable() const
{
    return !m_editable.isNull();
}

void FieldBinding::refresh()
{
    // While write is storing a value, the dataset's own signals would put the stored text back
    // over what is being typed.
    if (!m_edit || m_writing)
        return;
    QString text;
    if (m_dataSet && m_dataSet->active()) {
        try {
            if (m_editable)
                text = displayText(m_editable->fieldValue(m_field));   // the pending value while editing
            else if (m_dataSet->currentRow() >= 0)
                text = displayText(m_dataSet->valueAt(m_dataSet->currentRow(), m_field));
        } catch (const Error &) {
            text.clear();   // the field went with a reopening: nothing to show
        }
    }
    // The edit is about to show the dataset's value, so any refused typing is dropped and finished
    // has nothing left to report.
    m_refused = false;
    if (m_edit->text() != text) {
        m_edit->setText(text);
        // The cursor goes to the start so a long value shows its beginning.
        m_edit->setCursorPosition(0);
    }
}

void FieldBinding::typed(const QString &text)
{
    write(text, false);
}

void FieldBinding::finished()
{
    // Only a text that was refused while typing is written again, this time reporting the error; a
    // text already stored needs nothing on leaving the edit.
    if (m_refused && m_edit)
        write(m_edit->text(), true);
}

bool FieldBinding::write(const QString &text, bool report)
{
    if (!m_editable || !m_edit)
        return false;
    QString message;
    bool refused = false;
    {
        // The inner block ends the rollback before refresh runs below, so that refresh is not
        // skipped.
        const QScopedValueRollback<bool> writing(m_writing, true);
        try {
            if (m_editable->state() == ClientDataSet::State::Browse)
                m_editable->edit();
            try {
                m_editable->setFieldValue(m_field, text);
                m_refused = false;
                return true;
            } catch (const ConversionError &e) {
                // Half a number as it is typed: said when the operator leaves it.
                refused = true;
                message = e.message();
            }
        } catch (const Error &e) {
            message = e.message();
        } catch (const std::exception &e) {
            message = unexpectedFailureText(e);
        }
    }
    if (refused) {
        m_refused = true;
        if (report)
            showError(m_edit->window(), message);
        return false;
    }
    // The dataset would not edit (closed, or its move failed): the edit shows the
    // record as it is.
    showError(m_edit->window(), message);
    refresh();
    return false;
}

void FieldBinding::applyMaxLength()
{
    if (!m_edit || !m_editable)
        return;
    int size = 0;
    // Names compare trimmed and case-insensitively; if several String definitions match, the last
    // one sets the size.
    for (const FieldDef &def : m_editable->fieldDefs())
        if (def.type == FieldType::String && def.name.compare(m_field.trimmed(), Qt::CaseInsensitive) == 0)
            size = def.size;
    // A non-string field, or a size of zero, leaves QLineEdit's default limit of 32767 characters.
    m_edit->setMaxLength(size > 0 ? size : 32767);
}

FieldBinding *bindEdit(QLineEdit *edit, DataSet *dataSet, const QString &field)
{
    return new FieldBinding(edit, dataSet, field);
}

FieldBinding *bindEditable(QLineEdit *edit, ClientDataSet *dataSet, const QString &field)
{
    return new FieldBinding(edit, dataSet, field, true);
}

} // namespace kvr

#include "moc_FieldBinding.cpp"
