#pragma once
// In-memory table backed by one file: field definitions, an index that orders the
// records, a current record, navigation, locate, insert/edit/post/cancel/delete with
// the pending-edit rules the windows rely on, and the after-scroll event.
// File format: docs/dataset-format.md.
#include "platform/DataSet.h"
#include "platform/DataSetError.h"
#include "platform/DataSetFile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace kvr {

// FieldType and FieldDef live in DataSetFile.h with the file format.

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
    void createDataSet();   // open and empty, from the definitions; no file yet.
                            // Closing writes it (replacing an older file of that name).
                            // DataSetError when open already or the definitions are bad

    // Opening loads the whole file (cursor on the first record, afterScroll when there is
    // one); an open dataset is left as it is. No file name, a missing file or a bad file:
    // DataSetError naming it, and the dataset stays closed. The file's fields are used;
    // the dataset's own index field list orders the records.
    // Closing drops a pending edit and writes the file when the data changed since it
    // was loaded or the file does not exist; when that write fails it throws and the
    // dataset stays open, so nothing is lost. Closing a closed dataset does nothing.
    void open();
    void close();
    void setActive(bool on);
    bool active() const override;
    State state() const;

    // Navigation. Every move first settles a pending edit (a changed record is posted,
    // an unchanged one left without saving) and then runs afterScroll, even when the
    // cursor could not move. eof() is true on an empty table, after last() and after
    // next() on the last record; bof() likewise after first() and after prior() on the
    // first record; the other moves clear both. A closed dataset reports both.
    int recordCount() const override;   // stored records; a pending insertion is not counted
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

    // Editing. insert/append/edit/deleteRecord/moves/locate throw DataSetError on a closed
    // dataset; insert and append run afterScroll; post() outside Edit/Insert throws.
    // With write-through on, post and deleteRecord write the file; a failed write
    // throws after the change was made in memory (close() tries again).
    void insert();        // new record at the cursor; sorted into place on post
    void append();        // new record at the end; sorted into place on post
    void edit();          // on an empty table this starts an insertion
    void post();
    void cancel();
    void deleteRecord();  // the following record becomes current (the last one when
                          // the last was deleted); on an empty table: DataSetError;
                          // during an insertion: cancels it
    bool modified() const;   // a field was set since edit/insert

    // Fields of the current record, by name without regard to case. A null QVariant
    // means "no value". Integer fields hold int, String fields QString (cut to their
    // size), Date fields QDate.
    // Reading gives the pending values while in Edit/Insert, null on an empty table.
    // Setting needs Edit or Insert state (else DataSetError): Integer fields take
    // numbers or decimal text (empty text = null; other text: ConversionError),
    // String fields any value as text, Date fields QDate/QDateTime or "dd/MM/yyyy" /
    // "yyyy-MM-dd" text. An unknown field name: DataSetError.
    QVariant fieldValue(const QString &field) const;
    void setFieldValue(const QString &field, const QVariant &value);
    bool hasField(const QString &field) const;

    // Writes the stored records to the file now (atomic: temporary file, flush, rename);
    // a pending edit is not part of it.
    void saveToFile();

    // DataSet. valueAt shows stored records; currentRow is -1 during an insertion and
    // on an empty table; moveToRow to the current row or outside the table does nothing.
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
