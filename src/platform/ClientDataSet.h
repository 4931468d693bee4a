#pragma once
// In-memory table backed by one file: field definitions, an index that orders the
// records, a current record, navigation, locate, insert/edit/post/cancel/delete with
// the pending-edit rules the windows rely on, and the after-scroll event.
// File format: docs/dataset-format.md.
#include "platform/DataSet.h"
#include "platform/DataSetError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace kvr {

enum class FieldType : quint8 { Integer = 1, String = 2, Date = 3 };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;   // characters, for String fields
    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};

class ClientDataSet : public DataSet {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(const QString &name = {}, QObject *parent = nullptr);
    ~ClientDataSet() override;   // closes (and so writes) an open dataset; never throws

    // Design-time settings.
    void setFileName(const QString &fileName);   // "c:dados.cds", or an absolute path
    QString fileName() const;
    void setIndexFieldNames(const QString &names);  // "Lote;Lan;Numero"; empty = insertion order
    QString indexFieldNames() const;
    // Write the file after every post and delete, not only when closed.
    void setWriteThrough(bool on);

    // Field definitions and building a table from them.
    void clearFieldDefs();
    void addFieldDef(const QString &name, FieldType type, int size = 0);
    QList<FieldDef> fieldDefs() const;          // of the open table, else the definitions
    void createDataSet();   // open and empty, from the definitions; no file yet

    // Opening loads the whole file (cursor on the first record); closing drops a pending
    // edit and writes the file when the data changed or the file does not exist.
    void open();
    void close();
    void setActive(bool on);
    bool active() const override;
    State state() const;

    // Navigation.
    int recordCount() const override;
    bool isEmpty() const;
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    // Exact match on one or several fields ("Lote;Lan"), values in the same order.
    // Found: the record becomes current (after-scroll). Not found: the cursor stays.
    bool locate(const QString &fields, const QVariantList &values);

    // Editing.
    void insert();        // new record at the cursor; sorted into place on post
    void append();        // new record at the end; sorted into place on post
    void edit();          // on an empty table this starts an insertion
    void post();
    void cancel();
    void deleteRecord();  // the following record becomes current

    // Fields of the current record, by name without regard to case. A null QVariant
    // means "no value". Integer fields hold int, String fields QString (cut to their
    // size), Date fields QDate.
    QVariant fieldValue(const QString &field) const;
    void setFieldValue(const QString &field, const QVariant &value);
    bool hasField(const QString &field) const;

    // Writes the table to its file now (atomic: temporary file, flush, rename).
    void saveToFile();

    // DataSet
    QStringList fieldNames() const override;
    QVariant valueAt(int row, const QString &field) const override;
    int currentRow() const override;
    void moveToRow(int row) override;

signals:
    void stateChanged();

private:
    struct Impl;
    Impl *d;
};

} // namespace kvr
