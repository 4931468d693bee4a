#pragma once
// A line edit that shows one field of a dataset's current record.
#include "platform/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

namespace kvr {

// Shows the field of the current record whenever the cursor moves or the records
// change; an empty text when the dataset is closed or has no current record. The
// edit is made read-only: the binding only displays. It belongs to the edit.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    FieldBinding(QLineEdit *edit, DataSet *dataSet, const QString &field);

    QString field() const;
    void refresh();

private:
    QPointer<QLineEdit> m_edit;
    QPointer<DataSet> m_dataSet;
    QString m_field;
};

FieldBinding *bindEdit(QLineEdit *edit, DataSet *dataSet, const QString &field);

} // namespace kvr
