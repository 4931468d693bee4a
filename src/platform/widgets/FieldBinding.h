#pragma once
// A line edit that shows one field of a dataset's current record, and (editable
// binding) takes the operator's typing into it.
#include "platform/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

namespace kvr {

class ClientDataSet;

// Shows the field of the current record whenever the cursor moves, the records
// change or the current record is posted; an empty text when the dataset is closed
// or has no current record. It belongs to the edit.
//
// Display-only (bindEdit): the edit is made read-only.
// Editable (bindEditable): what the operator types goes into the field of the
// current record, putting the dataset in edit state first (an insertion on an empty
// table); the post is the window's business. While a record is being edited the
// edit shows its pending value; a cancel shows the stored one again. The edit takes
// at most as many characters as a text field holds. A value the field refuses
// (letters in a number field) is shown in the standard error box when the edit
// loses the focus, and the field keeps its last good value.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    FieldBinding(QLineEdit *edit, DataSet *dataSet, const QString &field);
    FieldBinding(QLineEdit *edit, ClientDataSet *dataSet, const QString &field, bool editable);

    QString field() const;
    bool editable() const;
    void refresh();

private:
    void connectDataSet();
    void typed(const QString &text);
    void finished();
    bool write(const QString &text, bool report);
    void applyMaxLength();

    QPointer<QLineEdit> m_edit;
    QPointer<DataSet> m_dataSet;
    QPointer<ClientDataSet> m_editable;   // set for an editable binding
    QString m_field;
    bool m_writing = false;
    bool m_refused = false;   // the typed text is not in the field yet
};

// A field name the open dataset lacks: Error.
FieldBinding *bindEdit(QLineEdit *edit, DataSet *dataSet, const QString &field);
FieldBinding *bindEditable(QLineEdit *edit, ClientDataSet *dataSet, const QString &field);

} // namespace kvr
