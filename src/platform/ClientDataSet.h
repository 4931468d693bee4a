#pragma once
// In-memory table backed by one file: field definitions, an index that orders the
// records, a current record, navigation, locate, insert/edit/post/cancel/delete with
// the pending-edit rules the windows rely on, and the after-scroll event.
// File format: docs/dataset-format.md.
#include "platform/DataSet.h"
#include "platform/Error.h"
#include "platform/DataSetFile.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kvr {

// FieldType and FieldDef live in DataSetFile.h with the file format.

class ClientDataSet;

// Bulk work over a dataset: while a scope is open, write-through is held (the file is
// written once, when the outermost scope ends), change notices are held (one
// dataChanged() at the end, followed by one afterScroll() when the cursor moved) and
// the bytes of deleted and rewritten records are reclaimed once. The after-scroll
// handler still runs on every move. Scopes nest; only the outermost one does the work.
class BatchScope {
public:
    explicit BatchScope(ClientDataSet *dataSet);
    // Ends the batch if finish() was not called; never throws (a failed write is
    // logged and kept: the data stay in memory and the next write or close() tries
    // again).
    ~BatchScope();
    // Ends the batch now: one file write (write-through datasets), one dataChanged().
    // Throws Error when the write fails; the data stay in memory.
    void finish();

    BatchScope(const BatchScope &) = delete;
    BatchScope &operator=(const BatchScope &) = delete;

private:
    QPointer<ClientDataSet> m_dataSet;
    bool m_open = false;
};

class ClientDataSet : public DataSet {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(const QString &name = {}, QObject *parent = nullptr);
    ~ClientDataSet() override;   // closes (and so writes) an open dataset; never throws:
                                 // a failed write goes to the log

    // Design-time settings.
    void setFileName(const QString &fileName);   // "c:dados.cds", or an absolute path
    QString fileName() const;
    void setIndexFieldNames(const QString &names);  // "Lote;Lan;Numero"; empty = insertion order
    QString indexFieldNames() const;
    // Write the file after every post and delete, not only when closed (inside a
    // BatchScope: once, when the batch ends).
    void setWriteThrough(bool on);
    bool writeThrough() const;

    // Field definitions and building a table from them.
    void clearFieldDefs();
    void addFieldDef(const QString &name, FieldType type, int size = 0);
    QList<FieldDef> fieldDefs() const;          // of the open table, else the definitions
    void createDataSet();   // open and empty, from the definitions; no file yet.
                            // Closing writes it (replacing an older file of that name).
                            // Error when open already or the definitions are bad

    // Opening loads the whole file (cursor on the first record, afterScroll when there is
    // one); an open dataset is left as it is. No file name, a missing file or a bad file:
    // Error naming it, and the dataset stays closed; so does a file without a
    // field of the dataset's index field list. The file's fields are used; the
    // dataset's own index field list orders the records. Temporary files that an
    // interrupted write left beside the file are removed.
    // Closing drops a pending edit and writes the file when the data changed since it
    // was loaded or the file does not exist (not for a stand-in: standInForFile); when
    // that write fails it throws and the dataset stays open, so nothing is lost.
    // Closing a closed dataset does nothing.
    void open();
    void close();
    // Closes without writing: a pending edit and the changes not yet written are
    // dropped, and the file stays as it is. For a dataset that only reads its file,
    // or when what could not be written is given up.
    void closeWithoutWriting();
    // Closes without writing, as closeWithoutWriting(), and hands over what it stored:
    // its fields and its records in row order (not copied), as a file's table loads.
    // Empty when the dataset was not open.
    PackedTable closeTakingRecords();
    // What it stores, as a file's table: its fields, its index field list and its
    // records in the order shown (a pending edit is not part of it).
    DataSetTable storedTable() const;
    void setActive(bool on);
    bool active() const override;
    State state() const;
    // True while the stored records differ from the file: a post or delete not yet
    // written (a failed write, a dataset without write-through, a new table).
    bool hasUnwrittenChanges() const;
    // What the open dataset holds now stands in for a file that was refused or could
    // not be built (a link, a pipe, a folder, a damaged file that could not be set
    // aside, a full disk): it is not a change. Until the dataset is closed, only what
    // is posted or deleted after this call counts as unwritten and is written (to a
    // regular file only, as every write), a file missing at its name is not built for
    // it, and whatever appears there meanwhile is never written over with it. Once
    // such a change is written the dataset is an ordinary one again.
    void standInForFile();
    bool standsInForFile() const;
    // What it stores has been handed to whoever writes it (a table with no file of
    // its own): no change is unwritten until the next post or delete.
    void markSaved();
    // Closes the dataset without writing and keeps it closed until releaseHold():
    // meanwhile open() and createDataSet() do not load or build anything, and they and
    // every operation that needs the dataset open throw Error(reason), the operator's
    // text of why it is closed and how that ends, in place of the bare "closed" one.
    void holdClosed(const QString &reason);
    void releaseHold();
    // True while held closed: what it throws is the reason given, nothing of its file.
    bool isHeldClosed() const;

    // Runs after every move of the cursor (open, first/last/next/prior, locate,
    // moveToRow, insert/append, delete), before the afterScroll() signal; what it
    // throws reaches the caller of the move (the signal is still sent). One handler
    // per dataset; an empty function removes it.
    void setAfterScrollHandler(std::function<void(ClientDataSet *)> handler);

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

    // Editing. insert/append/edit/deleteRecord/moves/locate throw Error on a closed
    // dataset; insert and append run afterScroll; post() outside Edit/Insert throws.
    // With write-through on, post and deleteRecord write the file; a failed write
    // throws DataSetWriteError after the change was made in memory (the next write
    // or close() tries again). Every failed write of the file is a DataSetWriteError.
    void insert();        // new record at the cursor; sorted into place on post
    void append();        // new record at the end; sorted into place on post
    void edit();          // on an empty table this starts an insertion
    void post();
    void cancel();
    void deleteRecord();  // the following record becomes current (the last one when
                          // the last was deleted); on an empty table: Error;
                          // during an insertion: cancels it
    bool modified() const;   // a field was set since edit/insert

    // Bulk filling: stores a new record made of texts, one per field by position (a
    // null view: no value), each taken as setFieldValue takes a text: what append(),
    // setFieldValue() of every field and post() do, without a value object per field
    // when every field is a String or an Integer. The record becomes the current one (after-scroll)
    // and is told as a posted insertion; a pending edit is settled first. A wrong
    // number of texts or a text a field refuses: Error (ConversionError for a
    // number), and nothing is stored.
    void appendTexts(std::span<const QStringView> texts);
    // Makes room for `records` more records the size of the next one stored, so a bulk
    // fill of a known count does not grow the table step by step. Only a hint: the
    // records stored are not limited by it.
    void reserve(int records);

    // Fields of the current record, by name without regard to case. A null QVariant
    // means "no value". Integer fields hold int, String fields QString (cut to their
    // size), Date fields QDate, Boolean fields bool.
    // Reading gives the pending values while in Edit/Insert, null on an empty table.
    // Setting needs Edit or Insert state (else Error): Integer fields take
    // numbers or decimal text (empty text = null; other text: ConversionError),
    // String fields any value as text, Date fields QDate/QDateTime or "dd/MM/yyyy" /
    // "yyyy-MM-dd" text, Boolean fields bool, numbers (0 = false) or the text "True" /
    // "False" in any case (empty text = null). An unknown field name: Error.
    QVariant fieldValue(const QString &field) const;
    void setFieldValue(const QString &field, const QVariant &value);
    bool hasField(const QString &field) const;

    // The same by position, for loops that resolve the names once: fieldIndex is the
    // position of a field in fieldDefs() (-1 when there is none); a position outside
    // the fields is an Error.
    int fieldIndex(const QString &name) const;
    QVariant fieldValue(int index) const;
    void setFieldValue(int index, const QVariant &value);
    QVariant valueAt(int row, int fieldIndex) const;

    // True while a BatchScope is open on the dataset.
    bool inBatch() const;

    // Writes the stored records to the file now (atomic: temporary file, flush, rename);
    // a pending edit is not part of it.
    void saveToFile();
    // The same, unless the file holds them already (holdsSameAs: it is read to tell);
    // then nothing is written and the stored records count as the file's. True when
    // it wrote. A file that cannot be read (missing, damaged, not a regular file) is
    // written, or refused as saveToFile() refuses it.
    bool saveToFileIfDifferent();
    // True when `file` (a file's table as loaded) holds what writing the open dataset
    // would put in it: DataSetFile::sameRecords of the stored records, in row order,
    // and the file. A pending edit is not part of it; a closed dataset is never the
    // same.
    bool holdsSameAs(const PackedTable &file) const;

    // DataSet. Outside a batch every stored change is told row by row: rowInserted
    // (a posted insertion), rowUpdated (a posted edit that kept its row), rowMoved (a
    // posted edit that re-sorted the record), rowRemoved (a delete); dataChanged() is
    // sent by open, close, createDataSet, setIndexFieldNames and the end of a batch.
    // valueAt shows stored records; currentRow is -1 during an insertion and
    // on an empty table; moveToRow to the current row or outside the table does nothing.
    QStringList fieldNames() const override;
    QVariant valueAt(int row, const QString &field) const override;
    int currentRow() const override;
    void moveToRow(int row) override;

signals:
    void stateChanged();
    // Its file now holds what it stores.
    void written();

private:
    friend class BatchScope;
    void beginBatch();
    void endBatch();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kvr
