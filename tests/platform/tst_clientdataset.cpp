/*
 * Drives ClientDataSet, a file-backed table kept in index order, through cursor moves, edits,
 * inserts, deletes, searches, batches and file writes. The helpers write a prizes file under a
 * "c:" name, which the assertions find inside the temporary folder that init() makes for each
 * test. run() reads a small '|'-separated op language, so data-driven rows can spell out whole
 * sequences as text. NoticeLog records the row and reset signals a view would receive. Each test
 * compares contents, cursor, eof/bof, state, after-scroll counts, signals or file bytes, and
 * several tests check that a run inside BatchScope ends exactly like a plain run.
 */
#include "platform/ClientDataSet.h"
#include "platform/FailureText.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
#include "platform/RegularFile.h"
#include "support/Files.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

using namespace kvr;

namespace {

// A prizes table: Premio (integer, index) and NomePremio (text 60).
void definePrizes(ClientDataSet &ds)
{
    // Clearing first makes the two definitions below the whole field list, whatever the dataset
    // held before.
    ds.clearFieldDefs();
    ds.addFieldDef(QStringLiteral("Premio"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("NomePremio"), FieldType::String, 60);
    // The Premio index keeps rows sorted by prize number, and the expected contents in the
    // operations table depend on that order.
    ds.setIndexFieldNames(QStringLiteral("Premio"));
}

// Writes "c:premios.cds" holding the given "Premio:Nome" records.
void writePrizes(const QStringList &records)
{
    // A new dataset on each call, with createDataSet() building the table anew. As
    // closeWritesARebuiltTable shows, close() then replaces whatever file was there, so the
    // records passed in are the only ones written.
    ClientDataSet ds;
    ds.setFileName(QStringLiteral("c:premios.cds"));
    definePrizes(ds);
    ds.createDataSet();
    for (const QString &r : records) {
        ds.insert();
        // The text before the first colon, e.g. "2:B" gives "2". It goes into the integer field as
        // text, so setFieldValue does the conversion.
        ds.setFieldValue(QStringLiteral("Premio"), r.section(QLatin1Char(':'), 0, 0));
        // Everything after the first colon, e.g. "3:C" gives "C". A name that itself holds colons
        // stays whole.
        ds.setFieldValue(QStringLiteral("NomePremio"), r.section(QLatin1Char(':'), 1));
        ds.post();
    }
    // close() writes the file. With no records it still writes the fields, and the "open empty"
    // rows rely on that, as closeWritesAMissingFile also shows.
    ds.close();
}

// "~" marks a null value, so a field with no value and an empty text stay apart in expected
// strings, e.g. "7:~" for a prize posted without a name.
QString show(const QVariant &v) { return v.isNull() ? QStringLiteral("~") : v.toString(); }

// "1:A 2:B" in row order.
QString contents(const ClientDataSet &ds)
{
    // Reads stored rows through valueAt. An edit that is not yet posted is therefore not shown:
    // the "edit stays pending" row expects the old contents while the state is still edit. An
    // empty dataset gives "".
    QStringList rows;
    for (int r = 0; r < ds.recordCount(); ++r)
        rows << show(ds.valueAt(r, QStringLiteral("Premio"))) + QLatin1Char(':') + show(ds.valueAt(r, QStringLiteral("NomePremio")));
    return rows.join(QLatin1Char(' '));
}

// The word "null" becomes a null QVariant, so "set NomePremio null" clears a field. Any other text
// goes through as a string for the dataset to convert, which is how the conversion errors are
// provoked.
QVariant parseValue(const QString &text) { return text == QLatin1String("null") ? QVariant() : QVariant(text); }

// Runs "edit|set NomePremio X|next|locate Premio 2|move 1|...".
void run(ClientDataSet &ds, const QString &ops)
{
    // SkipEmptyParts makes an empty ops string run nothing, which the "open" and "untouched" rows
    // use, and it ignores a stray "||".
    for (const QString &op : ops.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // Words are split on single spaces. For "set", the words after the field name are joined
        // back, so a value may contain spaces.
        const QStringList w = op.split(QLatin1Char(' '));
        const QString &cmd = w[0];
        // Each command maps to one dataset call, and the results are thrown away. "count" and
        // "get" exist only to reach recordCount() and fieldValue(), whose errors the errors test
        // expects on a closed dataset or an unknown field.
        if (cmd == QLatin1String("first")) ds.first();
        else if (cmd == QLatin1String("last")) ds.last();
        else if (cmd == QLatin1String("next")) ds.next();
        else if (cmd == QLatin1String("prior")) ds.prior();
        else if (cmd == QLatin1String("insert")) ds.insert();
        else if (cmd == QLatin1String("append")) ds.append();
        else if (cmd == QLatin1String("edit")) ds.edit();
        else if (cmd == QLatin1String("post")) ds.post();
        else if (cmd == QLatin1String("cancel")) ds.cancel();
        else if (cmd == QLatin1String("delete")) ds.deleteRecord();
        else if (cmd == QLatin1String("close")) ds.close();
        else if (cmd == QLatin1String("open")) ds.open();
        else if (cmd == QLatin1String("move")) ds.moveToRow(w[1].toInt());
        else if (cmd == QLatin1String("set")) ds.setFieldValue(w[1], parseValue(w.mid(2).join(QLatin1Char(' '))));
        else if (cmd == QLatin1String("locate")) {
            // "locate Lote;Lan 1;3" keeps the field names joined by ';' as locate() takes them.
            // The values are split on ';', one per field, and each goes through parseValue so
            // "null" can be searched for.
            QVariantList values;
            for (const QString &v : w[2].split(QLatin1Char(';')))
                values << parseValue(v);
            // The found flag is ignored here. Tests read the cursor and the eof flag afterwards
            // instead.
            ds.locate(w[1], values);
        } else if (cmd == QLatin1String("count")) ds.recordCount();
        else if (cmd == QLatin1String("get")) ds.fieldValue(w[1]);
        else QFAIL(qPrintable(QStringLiteral("unknown op ") + op));
    }
}

// What the views of a dataset hear.
struct NoticeLog {
    // Every connection uses the dataset as its context object, so the lambdas stop being called
    // once the dataset is destroyed.
    explicit NoticeLog(DataSet *ds)
    {
        // Row notices are kept as text such as "inserted 2" or "moved 0 2", so a whole sequence
        // can be compared against one joined string. Resets and scrolls are only counted.
        QObject::connect(ds, &DataSet::rowInserted, ds, [this](int r) { rows << QStringLiteral("inserted %1").arg(r); });
        QObject::connect(ds, &DataSet::rowRemoved, ds, [this](int r) { rows << QStringLiteral("removed %1").arg(r); });
        QObject::connect(ds, &DataSet::rowUpdated, ds, [this](int r) { rows << QStringLiteral("updated %1").arg(r); });
        QObject::connect(ds, &DataSet::rowMoved, ds, [this](int f, int t) { rows << QStringLiteral("moved %1 %2").arg(f).arg(t); });
        QObject::connect(ds, &DataSet::dataChanged, ds, [this] { ++resets; });
        QObject::connect(ds, &DataSet::afterScroll, ds, [this] { ++scrolls; });
    }
    // Called after the setup part of a notices row, so only the ops after "/" are counted.
    void clear()
    {
        rows.clear();
        resets = scrolls = 0;
    }
    // Row notices in the order they were emitted.
    QStringList rows;
    // Number of dataChanged signals, the whole-table refreshes.
    int resets = 0;
    // Number of afterScroll signals. This counts the signal, not the handler set by
    // setAfterScrollHandler.
    int scrolls = 0;
};

// Gives the text used in the state column. "?" is returned only for a value outside the four
// listed states.
const char *stateName(ClientDataSet::State s)
{
    switch (s) {
    case ClientDataSet::State::Inactive: return "inactive";
    case ClientDataSet::State::Browse: return "browse";
    case ClientDataSet::State::Edit: return "edit";
    case ClientDataSet::State::Insert: return "insert";
    }
    return "?";
}

// The tables appendTexts is tried on.
enum Campos { SoTextos, TextosENumero, ComData };

} // namespace

// Each test slot gets a fresh temporary data folder from init(). Files named "c:..." land in it,
// and the tests inspect them through m_dir.
class TestClientDataSet : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_dir.reset();   // the previous folder restored before the next is made
        // emplace() is reached only after reset(), so the new folder is never built while the old
        // one still exists.
        m_dir.emplace();
    }

    // Cursor, flags, pending edits and after-scroll over a sequence of operations on
    // the prizes 1:A 2:B 3:C (or an empty table), opened from their file; each row
    // runs once as it is and once inside a batch, with the same outcome.
    void operations_data()
    {
        QTest::addColumn<bool>("batched");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QString>("contents");   // after the ops, in index order
        QTest::addColumn<QString>("current");    // Premio of the current record
        QTest::addColumn<bool>("eof");
        QTest::addColumn<bool>("bof");
        QTest::addColumn<int>("scrolls");        // after-scroll events since (and with) open
        QTest::addColumn<QString>("state");
        // The same rows are added twice, unbatched and batched, so both runs are held to one
        // expectation.
        operationRows(false);
        operationRows(true);
    }
    static void operationRows(bool batched)
    {
        // Adds the row under its name with ", batched" appended, which keeps QTest row names
        // unique. It streams the batched flag first, so each row's other columns follow in the
        // declared order.
        const auto row = [batched](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, batched ? ", batched" : "") << batched;
        };

        const QStringList abc{"1:A", "2:B", "3:C"};
        const QString same = "1:A 2:B 3:C";
        //                            records ops                          contents   cur  eof    bof    scrolls state
        row("open")         << abc << ""                            << same << "1" << false << true  << 1 << "browse";
        // An empty table has both eof and bof set, a null current Premio, and no after-scroll on
        // open.
        row("open empty")   << QStringList() << ""                  << ""   << "~" << true  << true  << 0 << "browse";
        // last() sets eof while the cursor is on the last record. It counts one more after-scroll,
        // making 2.
        row("last")         << abc << "last"                        << same << "3" << true  << false << 2 << "browse";
        row("last prior")   << abc << "last|prior"                  << same << "2" << false << false << 3 << "browse";
        // Three nexts from record 1: the third finds no record, stays on 3 and only sets eof, yet
        // it still counts a scroll, giving 1 + 3 = 4.
        row("past end")     << abc << "next|next|next"              << same << "3" << true  << false << 4 << "browse";
        row("next")         << abc << "next"                        << same << "2" << false << false << 2 << "browse";
        row("first")        << abc << "last|first"                  << same << "1" << false << true  << 3 << "browse";
        // Here a prior that cannot move also counts: open, next, prior, prior gives 4, ending on 1
        // with bof set.
        row("before start") << abc << "next|prior|prior"            << same << "1" << false << true  << 4 << "browse";
        // A successful locate clears eof even though the cursor stays on row 2, and it counts a
        // scroll: open, last, locate gives 3.
        row("locate clears eof") << abc << "last|locate Premio 3"   << same << "3" << false << false << 3 << "browse";
        // A failed locate leaves both the cursor and eof alone and adds no scroll, so the count
        // stays at open + last = 2.
        row("locate missing keeps eof") << abc << "last|locate Premio 9" << same << "3" << true << false << 2 << "browse";
        row("move clears eof") << abc << "last|move 1"              << same << "2" << false << false << 3 << "browse";
        // Moving to the row already current counts no scroll and keeps bof, unlike the first() in
        // "delete walk".
        row("move to current row") << abc << "move 0"               << same << "1" << false << true  << 1 << "browse";
        // On an empty table next() and last() each count a scroll, although the open itself
        // counted none.
        row("next on empty") << QStringList() << "next"             << ""   << "~" << true  << true  << 1 << "browse";
        row("last on empty") << QStringList() << "last"             << ""   << "~" << true  << true  << 1 << "browse";

        // Insert, post, delete and the index.
        row("insert sorts on post") << abc << "last|insert|set Premio 0|set NomePremio Z|post"
                            << "0:Z 1:A 2:B 3:C" << "0" << false << false << 3 << "browse";
        // insert() itself counts the third scroll (open, last, insert). The previous row shows
        // that posting the inserted record adds none.
        row("insert clears eof") << abc << "last|insert"            << same << "~" << false << false << 3 << "insert";
        // An appended record whose key equals an existing one goes after it: 2:D follows 2:B. The
        // cursor follows the new record.
        row("append")       << abc << "append|set Premio 2|set NomePremio D|post"
                            << "1:A 2:B 2:D 3:C" << "2" << false << false << 2 << "browse";
        // Neither edit nor a post that re-sorts counts a scroll, so the count stays 1. The cursor
        // follows the record to row 2.
        row("key change moves record") << abc << "edit|set Premio 5|post"
                            << "2:B 3:C 5:A" << "5" << false << false << 1 << "browse";
        // After a delete, the cursor goes to the record that followed; after deleting the last
        // record it goes to the one before. Each delete counts a scroll.
        row("delete middle") << abc << "next|delete"                << "1:A 3:C" << "3" << false << false << 3 << "browse";
        row("delete last")  << abc << "last|delete"                 << "1:A 2:B" << "2" << false << false << 3 << "browse";
        row("delete all")   << QStringList{"1:A"} << "delete"       << ""   << "~" << true  << true  << 2 << "browse";
        // open, first, then three deletes make 5. first() counts a scroll even though the cursor
        // is already on row 0.
        row("delete walk")  << abc << "first|delete|delete|delete"  << ""   << "~" << true  << true  << 5 << "browse";
        row("delete, then insert") << abc << "next|delete|insert|set Premio 2|set NomePremio Z|post"
                            << "1:A 2:Z 3:C" << "2" << false << false << 4 << "browse";
        // edit() on an empty table starts an insert, which counts the only scroll. The unset
        // NomePremio stays null.
        row("edit on empty inserts") << QStringList() << "edit|set Premio 7|post"
                            << "7:~" << "7" << false << false << 1 << "browse";

        // Pending edits are settled by moves and searches; close drops them.
        row("changed edit posted by next") << abc << "edit|set NomePremio X|next"
                            << "1:X 2:B 3:C" << "2" << false << false << 2 << "browse";
        row("unchanged edit left by next") << abc << "edit|next"   << same << "2" << false << false << 2 << "browse";
        // The locate finds nothing, yet the changed edit is still posted. The cursor stays on
        // record 1 and no scroll is counted.
        row("changed edit posted by missed locate") << abc << "edit|set NomePremio X|locate Premio 9"
                            << "1:X 2:B 3:C" << "1" << false << false << 1 << "browse";
        // The target row is counted as the table stood before the post: row 1 of 1:A 2:B 3:C is
        // 2:B. The post moves the edited record to the end, and the cursor lands on 2:B, now at
        // row 0.
        row("edit moved by post, then move") << abc << "edit|set Premio 9|move 1"
                            << "2:B 3:C 9:A" << "2" << false << false << 2 << "browse";
        // Again the target row is counted without the pending record: row 2 of 1:A 2:B 3:C is 3:C.
        // The cursor ends on that record after the new one is posted and sorted.
        row("insert posted by move") << abc << "insert|set Premio 4|move 2"
                            << "1:A 2:B 3:C 4:~" << "3" << false << false << 3 << "browse";
        row("insert posted into the chosen row") << abc << "insert|set Premio 2|move 2"
                            << "1:A 2:B 2:~ 3:C" << "3" << false << false << 3 << "browse";
        // first() drops an insert that had no field set, so nothing is stored. bof is set again.
        row("unchanged insert dropped by first") << abc << "insert|first"
                            << same << "1" << false << true << 3 << "browse";
        // Cancel restores record 1 without a scroll (open + insert = 2). Unlike open or first, it
        // leaves bof clear.
        row("cancel insert") << abc << "insert|set Premio 4|cancel" << same << "1" << false << false << 2 << "browse";
        // A delete during an insert only cancels the pending record. Nothing stored is removed.
        row("delete while inserting cancels") << abc << "insert|set Premio 4|delete"
                            << same << "1" << false << false << 2 << "browse";
        // The pending X is lost. The two opens are the only scrolls, because close() counts none.
        row("close drops edit") << abc << "edit|set NomePremio X|close|open"
                            << same << "1" << false << true << 2 << "browse";
        row("edit stays pending") << abc << "next|edit|set NomePremio X"
                            << same << "2" << false << false << 2 << "edit";
    }
    void operations()
    {
        // Each row writes a fresh prizes file before opening it.
        QFETCH(bool, batched);
        QFETCH(QStringList, records);
        QFETCH(QString, ops);
        writePrizes(records);

        // The name given here is the one that error texts and warnings mention, as the errors and
        // unwritten-change tests check.
        ClientDataSet ds(QStringLiteral("TablePre"));
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.setIndexFieldNames(QStringLiteral("Premio"));
        // With write-through every post and delete is saved at once. Inside a batch these writes
        // are held until finish().
        ds.setWriteThrough(true);
        int scrolls = 0;
        // The handler, not the signal, is counted. It is set before open() because the open itself
        // counts as one scroll.
        ds.setAfterScrollHandler([&scrolls](ClientDataSet *) { ++scrolls; });
        std::optional<BatchScope> batch;
        // The batch starts before open(), so the open and every op run inside it.
        if (batched)
            batch.emplace(&ds);
        ds.open();
        run(ds, ops);

        QTEST(contents(ds), "contents");
        QTEST(show(ds.fieldValue(QStringLiteral("Premio"))), "current");
        QTEST(ds.eof(), "eof");
        QTEST(ds.bof(), "bof");
        QTEST(scrolls, "scrolls");
        QTEST(QString::fromLatin1(stateName(ds.state())), "state");
        // Ending the batch applies what it held. Contents and the current record must come out
        // unchanged, which checks that the flush neither reorders rows nor moves the cursor.
        if (batch)
            batch->finish();
        QTEST(contents(ds), "contents");
        QTEST(show(ds.fieldValue(QStringLiteral("Premio"))), "current");
    }

    // Misuse and bad values raise the engine's errors with a clear text; the dataset
    // is left usable.
    void errors_data()
    {
        // Each op sequence runs on an open dataset holding 1:A 2:B 3:C and must throw before it
        // ends.
        QTest::addColumn<QString>("ops");
        QTest::addColumn<bool>("conversion");   // ConversionError rather than plain Error
        QTest::addColumn<QString>("text");      // part of the message

        QTest::newRow("unknown field")       << "get Valor" << false << "Campo 'Valor' não encontrado";
        QTest::newRow("set outside edit")    << "set NomePremio X" << false << "não está em modo de edição";
        QTest::newRow("post outside edit")   << "post" << false << "não está em modo de edição";
        // Four deletes on three records: the fourth finds the table empty.
        QTest::newRow("delete on empty")     << "delete|delete|delete|delete" << false << "vazio";
        QTest::newRow("text into integer")   << "edit|set Premio abc" << true << "O texto 'abc' não é um número inteiro válido";
        // locate() converts search values to the field's type, so text searched in an integer
        // field fails the same way that setting it does.
        QTest::newRow("locate with text")    << "locate Premio x1" << true << "O texto 'x1' não é um número inteiro válido";
        // recordCount() on a closed dataset is an error, not zero.
        QTest::newRow("closed")              << "close|count" << false << "fechado";
        QTest::newRow("closed move")         << "close|next" << false << "fechado";
    }
    void errors()
    {
        QFETCH(QString, ops);
        QFETCH(bool, conversion);
        QFETCH(QString, text);
        writePrizes({"1:A", "2:B", "3:C"});
        ClientDataSet ds(QStringLiteral("TablePre"));
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.open();
        // If run() returns without throwing, the row fails.
        try {
            run(ds, ops);
            QFAIL("no error raised");
        } catch (const ConversionError &e) {
            QVERIFY(conversion);
            QVERIFY2(e.message().contains(text), qPrintable(e.message()));
        } catch (const Error &e) {
            QVERIFY(!conversion);
            QVERIFY2(e.message().contains(text), qPrintable(e.message()));
        }
    }

    void fieldValues()
    {
        ClientDataSet ds;
        ds.addFieldDef(QStringLiteral("Numero"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Chances"), FieldType::String, 14);
        ds.addFieldDef(QStringLiteral("Data"), FieldType::Date);
        ds.addFieldDef(QStringLiteral("H1"), FieldType::String, 10);
        ds.createDataSet();
        ds.insert();
        // Field names are matched without regard to case. The blanks around " 42 " are dropped
        // before the text is read as a number.
        ds.setFieldValue(QStringLiteral("NUMERO"), QStringLiteral(" 42 "));
        // The text is longer than the field's 14 characters, so only its first 14 are kept,
        // including the trailing space.
        ds.setFieldValue(QStringLiteral("chances"), QStringLiteral("Tripla chance e mais"));
        // A date text is read day first: "05/03/2024" is 5 March 2024, as the check below
        // confirms.
        ds.setFieldValue(QStringLiteral("data"), QStringLiteral("05/03/2024"));
        // A field of blanks only is stored as it is, not treated as empty.
        ds.setFieldValue(QStringLiteral("h1"), QStringLiteral("          "));
        ds.post();
        QCOMPARE(ds.fieldValue(QStringLiteral("numero")), QVariant(42));
        QCOMPARE(ds.fieldValue(QStringLiteral("Chances")).toString(), QStringLiteral("Tripla chance "));   // cut to 14
        QCOMPARE(ds.fieldValue(QStringLiteral("Data")).toDate(), QDate(2024, 3, 5));
        QCOMPARE(ds.fieldValue(QStringLiteral("H1")).toString(), QString(10, QLatin1Char(' ')));   // blanks kept
        ds.edit();
        ds.setFieldValue(QStringLiteral("Numero"), QString());   // empty text clears
        ds.setFieldValue(QStringLiteral("Data"), QVariant());
        ds.post();
        QVERIFY(ds.fieldValue(QStringLiteral("Numero")).isNull());
        QVERIFY(ds.fieldValue(QStringLiteral("Data")).isNull());
        ds.edit();
        // 5000000000 is beyond the integer field's range. As appendTextsRefused shows, -2147483648
        // is accepted and 2147483648 is refused.
        QVERIFY_THROWS_EXCEPTION(Error, ds.setFieldValue(QStringLiteral("Numero"), 5000000000LL));
        // 31 February does not exist, so the text is refused instead of being rolled over into
        // March.
        QVERIFY_THROWS_EXCEPTION(Error, ds.setFieldValue(QStringLiteral("Data"), QStringLiteral("31/02/2024")));
        QCOMPARE(ds.state(), ClientDataSet::State::Edit);   // a refused value leaves the edit open
    }

    // Records stay in index order: ascending, no value first, equal keys in the order
    // they were posted; a record whose key changes moves and stays current.
    void indexOrder()
    {
        ClientDataSet ds(QStringLiteral("TableVal"));
        ds.addFieldDef(QStringLiteral("Numero"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Digito"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Lote"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Lan"), FieldType::Integer);
        // The index sorts by Lote, then Lan, then Numero.
        ds.setIndexFieldNames(QStringLiteral("Lote;Lan;Numero"));
        ds.createDataSet();
        // Numero, Digito (posting order), Lote, Lan
        const QList<QVariantList> rows{
            {500, 1, 2, 1}, {100, 2, 1, 3}, {300, 3, 2, 1}, {100, 4, 1, 3}, {7, 5, QVariant(), 9},
            {-4, 6, 1, 3}, {100, 7, 1, QVariant()},
        };
        for (const QVariantList &r : rows) {
            ds.append();
            ds.setFieldValue(QStringLiteral("Numero"), r[0]);
            ds.setFieldValue(QStringLiteral("Digito"), r[1]);
            ds.setFieldValue(QStringLiteral("Lote"), r[2]);
            ds.setFieldValue(QStringLiteral("Lan"), r[3]);
            ds.post();
        }
        const auto digits = [&ds] {
            QList<int> d;
            for (int r = 0; r < ds.recordCount(); ++r)
                d << ds.valueAt(r, QStringLiteral("Digito")).toInt();
            return d;
        };
        // Worked order: digit 5 has no Lote, so it comes first. Within Lote 1, digit 7 has no Lan.
        // Lote 1, Lan 3 holds Numero -4 (6), then 100 (2) and 100 (4) in posting order. Lote 2,
        // Lan 1 holds 300 (3), then 500 (1).
        QCOMPARE(digits(), (QList<int>{5, 7, 6, 2, 4, 3, 1}));

        // Locate on two fields finds the first match in index order.
        QSignalSpy scrolls(&ds, &DataSet::afterScroll);
        // Field names are matched in any case, and the text "3" matches the integer 3. The first
        // match in index order is Numero -4, digit 6.
        QVERIFY(ds.locate(QStringLiteral("lote;LAN"), {1, QStringLiteral("3")}));
        QCOMPARE(ds.fieldValue(QStringLiteral("Digito")), QVariant(6));
        // A missed locate returns false and leaves the cursor on digit 6.
        QVERIFY(!ds.locate(QStringLiteral("Lote;Lan"), {1, 4}));
        QCOMPARE(ds.fieldValue(QStringLiteral("Digito")), QVariant(6));
        // A null search value matches a record with no value: digit 5, the first row.
        QVERIFY(ds.locate(QStringLiteral("Lote"), {QVariant()}));
        QCOMPARE(ds.fieldValue(QStringLiteral("Digito")), QVariant(5));
        // Only the two locates that moved counted a scroll. The failed one added none.
        QCOMPARE(scrolls.count(), 2);

        // Lote 2/Lan 1/Numero 300 moves behind the record that already has its new key.
        QVERIFY(ds.locate(QStringLiteral("Numero"), {300}));
        ds.edit();
        ds.setFieldValue(QStringLiteral("Lote"), 1);
        ds.setFieldValue(QStringLiteral("Lan"), 3);
        ds.setFieldValue(QStringLiteral("Numero"), -4);
        // The new key 1/3/-4 equals digit 6's key, so the record lands right after it, at row 3.
        ds.post();
        QCOMPARE(digits(), (QList<int>{5, 7, 6, 3, 2, 4, 1}));
        QCOMPARE(ds.fieldValue(QStringLiteral("Digito")), QVariant(3));
        QCOMPARE(ds.currentRow(), 3);

        // Changing the index re-sorts and keeps the current record.
        ds.setIndexFieldNames(QStringLiteral("Digito"));
        QCOMPARE(digits(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(ds.fieldValue(QStringLiteral("Digito")), QVariant(3));
    }

    // Grids hear of every change they show: a single change row by row, the whole
    // table on open and close.
    void notices_data()
    {
        // The dataset is open on 1:A 2:B 3:C, indexed by Premio, before any op runs.
        QTest::addColumn<QString>("ops");    // on the open dataset; what comes before "/" is not heard
        QTest::addColumn<QString>("rows");   // row notices, in order
        QTest::addColumn<bool>("reset");     // dataChanged among them
        // An edit that keeps the record in its row sends one "updated" notice with that row, here
        // row 1.
        QTest::newRow("edit in place") << "next|edit|set NomePremio X|post" << "updated 1" << false;
        // Premio 5 re-sorts record 0 to the end, which is told as a single move from row 0 to row
        // 2, not as a remove and an insert.
        QTest::newRow("edit re-sorts") << "edit|set Premio 5|post" << "moved 0 2" << false;
        QTest::newRow("edit, same row") << "edit|set Premio 0|post" << "updated 0" << false;
        // Premio 2 goes after the existing 2:B, so the insert is told at row 2.
        QTest::newRow("insert")        << "insert|set Premio 2|post" << "inserted 2" << false;
        // The pending insert is posted by first() and told as inserted at row 3. The move itself
        // is no row notice.
        QTest::newRow("posted by a move") << "insert|set Premio 9|first" << "inserted 3" << false;
        // A cancelled insert was never stored, so nothing is told.
        QTest::newRow("insert cancelled") << "insert|set Premio 3|cancel" << "" << false;
        QTest::newRow("delete")        << "last|delete" << "removed 2" << false;
        // Moves and searches send no row notices, although afterScroll still fires.
        QTest::newRow("moves")         << "last|prior|locate Premio 1" << "" << false;
        // Closing is told as one whole-table reset, not as row removals.
        QTest::newRow("close")         << "close" << "" << true;
        QTest::newRow("open")          << "close/open" << "" << true;
        // Closing a dataset that is already closed sends nothing.
        QTest::newRow("close closed")  << "close/close" << "" << false;
    }
    void notices()
    {
        QFETCH(QString, ops);
        writePrizes({"1:A", "2:B", "3:C"});
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.setIndexFieldNames(QStringLiteral("Premio"));
        ds.open();
        // The log is attached after open(), so the open's own reset is not counted unless the row
        // closes and reopens.
        NoticeLog log(&ds);
        if (ops.contains(QLatin1Char('/'))) {
            run(ds, ops.section(QLatin1Char('/'), 0, 0));
            // Notices from the setup part before "/" are forgotten.
            log.clear();
        }
        // section(-1) takes the text after the last '/', or the whole string when there is none.
        run(ds, ops.section(QLatin1Char('/'), -1));
        QTEST(log.rows.join(QLatin1Char(',')), "rows");
        QTEST(log.resets > 0, "reset");
    }

    // Inside a batch: no notice and no write until the outermost scope ends, then one
    // dataChanged and one write of everything.
    void batchHoldsNoticesAndWrites()
    {
        writePrizes({"1:A", "2:B", "3:C"});
        const QString path = m_dir->filePath(QStringLiteral("premios.cds"));
        // The file's bytes before the batch. With write-through on, any write during the batch
        // would change them.
        const QByteArray original = fileBytes(path);
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.setIndexFieldNames(QStringLiteral("Premio"));
        ds.setWriteThrough(true);
        ds.open();
        NoticeLog log(&ds);
        {
            BatchScope outer(&ds);
            // Deletes 1:A, renames 2:B to X and posts a new 7. All of it is held by the batch.
            run(ds, "first|delete|edit|set NomePremio X|post|insert|set Premio 7|post");
            {
                // A nested scope ends before the outer one.
                BatchScope inner(&ds);
                run(ds, "last|delete|insert|set Premio 8|post");
                // Finishing the inner scope does not end the batch, as the next check shows.
                inner.finish();
            }
            QVERIFY(ds.inBatch());
            QCOMPARE(log.rows, QStringList());
            QCOMPARE(log.resets, 0);
            // Nothing has been written yet, despite write-through.
            QCOMPARE(fileBytes(path), original);
            outer.finish();
            QVERIFY(!ds.inBatch());
            // One reset and one scroll stand for everything done in the batch, and no row notices
            // are sent. The after-scroll signals of the moves inside the batch were held.
            QCOMPARE(log.resets, 1);
            QCOMPARE(log.scrolls, 1);
            QCOMPARE(log.rows, QStringList());
            // 1:A and the 7 are gone and 8 was posted with no name.
            QCOMPARE(contents(ds), QStringLiteral("2:X 3:C 8:~"));
            QCOMPARE(DataSetFile::load(path).records.size(), size_t(3));
        }
        QCOMPARE(log.resets, 1);   // the scope's end after finish() does nothing more

        // A batch that changes nothing writes nothing and tells nothing.
        QFile::remove(path);
        // A batch that is begun and finished at once changes nothing. Unlike close(), it does not
        // rewrite the missing file.
        BatchScope(&ds).finish();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(log.resets, 1);
    }

    // A long random run of moves, deletes, edits and inserts over a few hundred
    // records: inside a batch (where deletes only mark their records until the end)
    // the cursor, the flags and every row stay as they are without one.
    void batchFollowsPlainRun()
    {
        // Builds 400 records with distinct Numero values from n * 3 % 401, e.g. n = 134 gives 402
        // % 401 = 1, so the appends arrive out of key order.
        const auto build = [](ClientDataSet &ds) {
            ds.addFieldDef(QStringLiteral("Numero"), FieldType::Integer);
            ds.addFieldDef(QStringLiteral("Nome"), FieldType::String, 12);
            ds.setIndexFieldNames(QStringLiteral("Numero"));
            ds.createDataSet();
            for (int n = 0; n < 400; ++n) {
                ds.append();
                ds.setFieldValue(0, n * 3 % 401);
                ds.setFieldValue(1, QStringLiteral("r%1").arg(n));
                ds.post();
            }
        };
        ClientDataSet plain, batched;
        build(plain);
        build(batched);
        // Only one of the two twins runs inside the batch.
        BatchScope batch(&batched);
        // A fixed seed makes every run take the same 3000 steps.
        QRandomGenerator rng(4471);
        const auto state = [](ClientDataSet &ds) {
            return QStringLiteral("%1/%2 eof %3 bof %4 %5 %6")
                .arg(ds.currentRow())
                .arg(ds.recordCount())
                .arg(ds.eof())
                .arg(ds.bof())
                .arg(show(ds.fieldValue(0)), show(ds.fieldValue(1)));
        };
        for (int step = 0; step < 3000; ++step) {
            // Deletes make up 35% of the steps, so the batch builds up many marked deletes for the
            // comparison below to exercise.
            const int op = int(rng.bounded(100));
            // Rows up to 449 and values up to 499 can fall beyond the record count or the stored
            // keys, so failing moves and missed locates are exercised too.
            const int row = int(rng.bounded(450));
            const int value = int(rng.bounded(500));
            QString what;
            if (op < 35) what = QStringLiteral("delete");
            else if (op < 45) what = QStringLiteral("next");
            else if (op < 50) what = QStringLiteral("prior");
            else if (op < 60) what = QStringLiteral("move %1").arg(row);
            else if (op < 65) what = QStringLiteral("locate Numero %1").arg(value);
            else if (op < 75) what = QStringLiteral("edit|set Nome e%1|post").arg(step);
            else if (op < 80) what = QStringLiteral("edit|set Numero %1|post").arg(value);
            else if (op < 97) what = QStringLiteral("insert|set Numero %1|set Nome i%2|post").arg(value).arg(step);
            else what = rng.bounded(2) ? QStringLiteral("first") : QStringLiteral("last");
            bool plainFailed = false, batchFailed = false;
            // An op may fail, for example a move past the end or a delete on an empty table. Both
            // twins must then fail alike.
            try { run(plain, what); } catch (const Error &) { plainFailed = true; }
            try { run(batched, what); } catch (const Error &) { batchFailed = true; }
            QCOMPARE(batchFailed, plainFailed);
            // The cursor, count, flags and current values must match after each step, not only at
            // the end.
            QCOMPARE(state(batched), state(plain));
            // max(1, ...) keeps the bound at least 1 when the plain table is empty.
            const int probe = int(rng.bounded(quint32(std::max(1, plain.recordCount()))));
            QCOMPARE(batched.valueAt(probe, 1), plain.valueAt(probe, 1));
        }
        // Finishing applies the marked deletes, after which the batched twin must still equal the
        // plain one row by row.
        batch.finish();
        QCOMPARE(state(batched), state(plain));
        for (int r = 0; r < plain.recordCount(); ++r)
            QCOMPARE(batched.valueAt(r, 1), plain.valueAt(r, 1));
    }

    // A write that fails at the end of a batch is told once, by finish(); the records
    // stay in memory and the next write saves them.
    void failedWriteInABatch()
    {
        writePrizes({"1:A", "2:B"});
        ClientDataSet ds(QStringLiteral("TablePre"));
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.setIndexFieldNames(QStringLiteral("Premio"));
        ds.setWriteThrough(true);
        ds.open();
        const QString path = m_dir->filePath(QStringLiteral("premios.cds"));
        QVERIFY(QFile::remove(path));
        // With a folder at the file's path, saving cannot succeed.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("premios.cds")));   // a folder where the file goes
        {
            BatchScope batch(&ds);
            run(ds, "first|delete|insert|set Premio 5|set NomePremio E|post");   // held: no error yet
            try {
                // The held write is tried here, and its failure is reported through finish() with
                // the file's path.
                batch.finish();
                QFAIL("the failed write was not reported");
            } catch (const DataSetWriteError &e) {
                QVERIFY2(e.message().contains(path), qPrintable(e.message()));
            }
        }
        // The failed write lost nothing: 1:A was deleted and 5:E added in memory.
        QCOMPARE(contents(ds), QStringLiteral("2:B 5:E"));
        {
            // Ended by its destructor: no throw, but the failure reaches the log.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path)));
            // This batch is not finished by hand. Its destructor tries the write, and
            // ignoreMessage asserts that the failure is logged as a warning naming the path.
            BatchScope batch(&ds);
            run(ds, "first|edit|set NomePremio Y|post");
        }
        QCOMPARE(contents(ds), QStringLiteral("2:Y 5:E"));
        // No temporary file is left beside the folder by either failed write.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // With the folder gone, the next write can succeed.
        QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("premios.cds")));
        // The changes are still unwritten, so close() saves them, and reopening reads them back.
        ds.close();
        ds.open();
        QCOMPARE(contents(ds), QStringLiteral("2:Y 5:E"));
    }

    // The after-scroll handler runs on every move, before the views hear of it, and
    // what it throws reaches the caller; a delete is still written.
    void afterScrollHandler()
    {
        writePrizes({"1:A", "2:B", "3:C"});
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.setIndexFieldNames(QStringLiteral("Premio"));
        ds.setWriteThrough(true);
        QStringList events;
        // The signal entry shows when the views hear of a move compared with the handler.
        connect(&ds, &DataSet::afterScroll, &ds, [&] { events << QStringLiteral("signal"); });
        // The handler logs the current record's name and throws on B.
        ds.setAfterScrollHandler([&](ClientDataSet *d) {
            const QString name = d->fieldValue(QStringLiteral("NomePremio")).toString();
            events << name;
            if (name == QLatin1String("B"))
                throw Error(QStringLiteral("prêmio B"));
        });
        ds.open();
        // The throw reaches the caller of next(), but the cursor has already moved to row 1. The
        // expected event list also shows that the signal still follows the handler.
        QVERIFY_THROWS_EXCEPTION(Error, ds.next());
        QCOMPARE(ds.currentRow(), 1);
        ds.first();
        // Deleting A makes B current, so the handler throws. The delete has already been written,
        // as the next line checks.
        QVERIFY_THROWS_EXCEPTION(Error, ds.deleteRecord());   // B becomes current
        QCOMPARE(DataSetFile::load(m_dir->filePath(QStringLiteral("premios.cds"))).records.size(), size_t(2));
        // An empty function removes the handler, so last() is heard only as a signal.
        ds.setAfterScrollHandler({});
        ds.last();
        // Worked sequence: open gives "A signal", next gives "B signal", first gives "A signal",
        // delete gives "B signal", and last, with no handler, gives "signal".
        QCOMPARE(events.join(QLatin1Char(' ')), QStringLiteral("A signal B signal A signal B signal signal"));
    }

    // Fields by position: resolved once, then read and written without names.
    void fieldsByPosition()
    {
        writePrizes({"1:A", "2:B"});
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        QCOMPARE(ds.fieldIndex(QStringLiteral("NomePremio")), -1);   // no definitions, not open
        ds.open();
        // Positions are found without regard to case. NomePremio is the file's second field, at
        // position 1.
        const int nome = ds.fieldIndex(QStringLiteral("nomepremio"));
        QCOMPARE(nome, 1);
        QCOMPARE(ds.fieldIndex(QStringLiteral("Valor")), -1);
        QCOMPARE(ds.fieldValue(nome), QVariant(QStringLiteral("A")));
        QCOMPARE(ds.valueAt(1, nome), QVariant(QStringLiteral("B")));
        // A row past the two records reads as null, while a position past the fields (below)
        // throws.
        QVERIFY(ds.valueAt(2, nome).isNull());
        ds.edit();
        ds.setFieldValue(nome, QString(70, QLatin1Char('x')));   // cut to the field's 60
        // Position 0 is Premio, and the text "3" becomes the integer 3.
        ds.setFieldValue(0, QStringLiteral("3"));
        ds.post();
        QCOMPARE(ds.valueAt(0, nome).toString().size(), 60);   // no index: the record keeps its row
        QCOMPARE(ds.valueAt(0, 0), QVariant(3));
        // Position 2 is past the two fields.
        QVERIFY_THROWS_EXCEPTION(Error, ds.fieldValue(2));
        QVERIFY_THROWS_EXCEPTION(Error, ds.valueAt(0, -1));
        ds.edit();
        // Writing to a position that does not exist is refused even in edit mode.
        QVERIFY_THROWS_EXCEPTION(Error, ds.setFieldValue(5, 1));
    }

    // A record stored from its texts in one step is the record that append(),
    // setFieldValue() of each field and post() store: the same values, row, cursor,
    // notice and file bytes; on a table of texts only and on one of texts and numbers
    // (no value object per field), and on one with other types. "~" stands for no
    // value (a null view).
    void appendTexts_data()
    {
        QTest::addColumn<int>("campos");   // Chave (4), Texto (3); Numero, Texto (3); Numero, Texto (3), Data
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("rows");     // the texts' field 1 in row order afterwards
        // Key k5 sorts after k1 and k3, so the new record is row 2.
        QTest::newRow("in key order") << int(SoTextos) << QStringList{"k5", "abc"} << "a,b,abc";
        // Key k0 sorts before both, so the new record is row 0.
        QTest::newRow("out of key order") << int(SoTextos) << QStringList{"k0", "abc"} << "abc,a,b";
        // Texto holds 3 characters, so "abcdef" is stored as "abc".
        QTest::newRow("long text cut") << int(SoTextos) << QStringList{"k5", "abcdef"} << "a,b,abc";
        // The text is four UTF-16 units. A cut at 3 would split the surrogate pair, so only "ab"
        // is kept.
        QTest::newRow("cut before a surrogate pair") << int(SoTextos) << QStringList{"k5", QStringLiteral("ab\U0001F600")} << "a,b,ab";
        // A null key sorts first. The empty Texto reads back as an empty string, giving the
        // leading empty entry.
        QTest::newRow("no value, and empty text") << int(SoTextos) << QStringList{"~", ""} << ",a,b";
        // Numero 2 sorts between 1 and 3. "abcd" is cut to "abc", and the date is read like any
        // date text.
        QTest::newRow("number and date") << int(ComData) << QStringList{"2", "abcd", "25/12/2026"} << "a,abc,b";
        // No number sorts first. Both "~" fields are left unset.
        QTest::newRow("no number") << int(ComData) << QStringList{"~", "x", "~"} << "x,a,b";
        QTest::newRow("number, in key order") << int(TextosENumero) << QStringList{"5", "abc"} << "a,b,abc";
        QTest::newRow("number, out of key order") << int(TextosENumero) << QStringList{"2", "abcd"} << "a,abc,b";
        // The blanks are dropped, and -7 sorts first.
        QTest::newRow("number between blanks") << int(TextosENumero) << QStringList{" -7 ", "x"} << "x,a,b";
        // A number field of blanks only has no value, and that sorts first.
        QTest::newRow("blank number is no value") << int(TextosENumero) << QStringList{"  ", "x"} << "x,a,b";
        // Leading zeros read as 7, which sorts after 3.
        QTest::newRow("number with leading zeros") << int(TextosENumero) << QStringList{"0007", "x"} << "a,b,x";
        // A plus sign is accepted: +2 sorts between 1 and 3.
        QTest::newRow("number with a plus sign") << int(TextosENumero) << QStringList{"+2", "x"} << "a,x,b";
        // The smallest 32-bit integer is accepted and sorts first.
        QTest::newRow("number of ten digits") << int(TextosENumero) << QStringList{"-2147483648", "x"} << "x,a,b";
        QTest::newRow("no number, no text") << int(TextosENumero) << QStringList{"~", "~"} << ",a,b";
    }
    void appendTexts()
    {
        QFETCH(int, campos);
        QFETCH(QStringList, texts);
        // SoTextos tables key on the 4-character text Chave. The other two key on the integer
        // Numero.
        const bool textsOnly = campos == SoTextos;
        // Both datasets are built the same way and preloaded with keys 1 and 3 (k1 and k3 for
        // texts only) named a and b, and indexed on their first field.
        const auto build = [campos, textsOnly](ClientDataSet &ds, const QString &file) {
            ds.setFileName(file);
            if (textsOnly) {
                ds.addFieldDef(QStringLiteral("Chave"), FieldType::String, 4);
            } else {
                ds.addFieldDef(QStringLiteral("Numero"), FieldType::Integer);
            }
            ds.addFieldDef(QStringLiteral("Texto"), FieldType::String, 3);
            if (campos == ComData)
                ds.addFieldDef(QStringLiteral("Data"), FieldType::Date);
            ds.setIndexFieldNames(ds.fieldDefs().first().name);
            ds.createDataSet();
            for (const auto &[key, text] : {std::pair{"1", "a"}, std::pair{"3", "b"}}) {
                ds.append();
                ds.setFieldValue(0, textsOnly ? QStringLiteral("k") + QLatin1String(key) : QString::fromLatin1(key));
                ds.setFieldValue(1, QString::fromLatin1(text));
                ds.post();
            }
        };
        ClientDataSet byTexts, byFields;
        // Different file names let both be saved and their bytes compared.
        build(byTexts, QStringLiteral("texts.cds"));
        build(byFields, QStringLiteral("fields.cds"));
        // The logs are attached after the preload, so only the new record's notices are compared.
        NoticeLog heardByTexts(&byTexts), heardByFields(&byFields);

        std::vector<QStringView> views;
        for (const QString &t : texts)
            views.push_back(t == QLatin1String("~") ? QStringView() : QStringView(t));
        byTexts.appendTexts(views);
        byFields.append();
        // Fields given as "~" are skipped, so they keep no value, matching the null view passed to
        // appendTexts.
        for (int f = 0; f < texts.size(); ++f)
            if (texts[f] != QLatin1String("~"))
                byFields.setFieldValue(f, texts[f]);
        byFields.post();

        QStringList rows;
        for (int r = 0; r < byTexts.recordCount(); ++r)
            rows << byTexts.valueAt(r, 1).toString();
        QTEST(rows.join(QLatin1Char(',')), "rows");
        QCOMPARE(byTexts.currentRow(), byFields.currentRow());
        QCOMPARE(heardByTexts.rows, heardByFields.rows);
        // One after-scroll for the whole one-step store.
        QCOMPARE(heardByTexts.scrolls, 1);
        // No edit or insert is left open by appendTexts.
        QCOMPARE(byTexts.state(), ClientDataSet::State::Browse);
        byTexts.saveToFile();
        byFields.saveToFile();
        // Same records in the same order produce the same file bytes.
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("texts.cds"))),
                 fileBytes(m_dir->filePath(QStringLiteral("fields.cds"))));
    }

    // A record the fields refuse stores nothing; the dataset goes on as it was.
    void appendTextsRefused()
    {
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        definePrizes(ds);
        ds.createDataSet();
        ds.reserve(1000);   // only room: nothing is stored by it
        const QString um = QStringLiteral("1"), nome = QStringLiteral("Carro"), letras = QStringLiteral("um");
        // Two texts for the two prize fields are stored as 1:Carro.
        ds.appendTexts(std::vector<QStringView>{um, nome});
        // "um" is not a number, so the whole record is refused.
        QVERIFY_THROWS_EXCEPTION(ConversionError, ds.appendTexts(std::vector<QStringView>{letras, nome}));
        const QString grande = QStringLiteral("2147483648"), meio = QStringLiteral("1 2");
        // 2147483648 is one above the largest 32-bit integer.
        QVERIFY_THROWS_EXCEPTION(ConversionError, ds.appendTexts(std::vector<QStringView>{grande, nome}));
        // Blanks inside the number make it invalid, although blanks around it are dropped.
        QVERIFY_THROWS_EXCEPTION(ConversionError, ds.appendTexts(std::vector<QStringView>{meio, nome}));
        // One text for a two-field table is a plain Error, not a conversion failure.
        QVERIFY_THROWS_EXCEPTION(Error, ds.appendTexts(std::vector<QStringView>{um}));
        // None of the refused texts left a record behind.
        QCOMPARE(contents(ds), QStringLiteral("1:Carro"));
        ds.close();
        // Closing wrote the single stored record.
        QCOMPARE(DataSetFile::load(m_dir->filePath(QStringLiteral("premios.cds"))).records.size(), size_t(1));
        QVERIFY_THROWS_EXCEPTION(Error, ds.appendTexts(std::vector<QStringView>{um, nome}));   // closed
    }

    // Boolean fields: values, conversions, order and the file.
    void booleanField()
    {
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:config.cds"));
        ds.addFieldDef(QStringLiteral("Nome"), FieldType::String, 10);
        ds.addFieldDef(QStringLiteral("Ativo"), FieldType::Boolean);
        // The index sorts by Ativo, then by Nome.
        ds.setIndexFieldNames(QStringLiteral("Ativo;Nome"));
        ds.createDataSet();
        // True and false appear as bools, as texts in any case, and as 1 and 0. A null value and
        // an empty text both mean no value.
        const QList<QPair<QString, QVariant>> rows{
            {"sim", true}, {"nao", false}, {"texto", QStringLiteral("TRUE")}, {"falso", QStringLiteral("False")},
            {"um", 1}, {"zero", 0}, {"nulo", QVariant()}, {"vazio", QString()},
        };
        for (const auto &[name, value] : rows) {
            ds.append();
            ds.setFieldValue(QStringLiteral("Nome"), name);
            ds.setFieldValue(QStringLiteral("Ativo"), value);
            ds.post();
        }
        ds.edit();
        try {
            // A text that is neither true nor false is refused with the exact message built by
            // notABooleanText.
            ds.setFieldValue(QStringLiteral("Ativo"), QStringLiteral("talvez"));
            QFAIL("a bad boolean was accepted");
        } catch (const Error &e) {
            QCOMPARE(e.message(), notABooleanText(QStringLiteral("talvez")));
        }
        // The refused value left the edit open, so it is cancelled before closing.
        ds.cancel();
        ds.close();

        const QString path = m_dir->filePath(QStringLiteral("config.cds"));
        QCOMPARE(fileBytes(path).at(8), char(2));   // the version that has Boolean fields
        ds.open();
        QStringList order;
        for (int r = 0; r < ds.recordCount(); ++r)
            order << ds.valueAt(r, QStringLiteral("Nome")).toString() + QLatin1Char('=') + show(ds.valueAt(r, QStringLiteral("Ativo")));
        // No value sorts first, then false, then true. Within each group the records are ordered
        // by Nome.
        QCOMPARE(order.join(QLatin1Char(' ')),
                 QStringLiteral("nulo=~ vazio=~ falso=false nao=false zero=false sim=true texto=true um=true"));
        // Row 5 is "sim", read back as a real bool and not as text or a number.
        QCOMPARE(ds.valueAt(5, 1).metaType().id(), QMetaType::Bool);
        // Locate compares a bool together with a text key.
        QVERIFY(ds.locate(QStringLiteral("Ativo;Nome"), {true, QStringLiteral("um")}));
    }

    // What an interrupted write left beside a file goes when the file is opened; the
    // other files of the folder stay.
    void staleTemporariesRemoved()
    {
        writePrizes({"1:A"});
        // Removed: hidden names made of this file's name, ".tmp" and one to eight hex digits.
        const QStringList stale{".premios.cds.tmp1a2b3c4d", ".premios.cds.tmp0"};
        // Kept: non-hex text, nine digits, another file's name, no leading dot, and nothing after
        // ".tmp".
        const QStringList kept{".premios.cds.tmpxyz", ".premios.cds.tmp123456789", ".outro.cds.tmp1f",
                               "premios.cds.tmp1f", ".premios.cds.tmp"};
        for (const QString &name : stale + kept) {
            QFile f(m_dir->filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A folder matching the stale pattern is kept.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral(".premios.cds.tmp99")));   // not a file: kept
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.open();
        // Hidden entries must be listed, because the temporary names start with a dot.
        QStringList left = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QStringList expected = kept + QStringList{".premios.cds.tmp99", "premios.cds"};
        // Both lists are sorted so that only the set of names is compared.
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }

    void openFailures()
    {
        ClientDataSet ds(QStringLiteral("TableImp"));
        try {
            // With no file name the open fails, and the error names the dataset, TableImp.
            ds.open();
            QFAIL("opened without a file name");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("TableImp")), qPrintable(e.message()));
        }
        QVERIFY(!ds.active());
        ds.setFileName(QStringLiteral("c:mov.cds"));
        try {
            ds.open();
            QFAIL("opened a missing file");
        } catch (const Error &e) {
            // A missing file is refused, and the message gives its full path inside the data
            // folder.
            QVERIFY2(e.message().contains(m_dir->filePath(QStringLiteral("mov.cds"))), qPrintable(e.message()));
        }
        QVERIFY(!ds.active());
        // After a failed open the dataset is inactive, so reading from it throws.
        QVERIFY_THROWS_EXCEPTION(Error, ds.recordCount());
        // Closing a dataset that never opened creates no file.
        ds.close();
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("mov.cds"))));

        // A folder where the file should be.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("mov.cds")));
        QVERIFY_THROWS_EXCEPTION(Error, ds.open());
        QVERIFY(!ds.active());

        // An index field the file lacks refuses the open.
        writePrizes({"1:A"});
        // A name without "c:" is expected to reach the same folder, as the path in the message
        // below shows.
        ds.setFileName(QStringLiteral("premios.cds"));
        // Lote is not a field of the prizes file, so the index cannot be built.
        ds.setIndexFieldNames(QStringLiteral("Premio;Lote"));
        try {
            ds.open();
            QFAIL("opened a file without the index field");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(m_dir->filePath(QStringLiteral("premios.cds"))) && e.message().contains(QStringLiteral("'Lote'")),
                     qPrintable(e.message()));
        }
        QVERIFY(!ds.active());
    }

    // Closing writes when the data changed or the file is missing, and only then.
    void closeWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("ops");
        QTest::addColumn<bool>("written");
        QTest::newRow("untouched")          << "" << false;
        QTest::newRow("moves only")         << "last|prior|locate Premio 2" << false;
        // A pending edit is not a change: close() drops it without writing.
        QTest::newRow("edit left unposted") << "edit|set NomePremio X" << false;
        QTest::newRow("insert cancelled")   << "insert|set Premio 9|cancel" << false;
        QTest::newRow("posted")             << "edit|set NomePremio X|post" << true;
        QTest::newRow("deleted")            << "delete" << true;
        // next() posts the edit, so it counts as a change.
        QTest::newRow("posted by a move")   << "edit|set NomePremio X|next" << true;
    }
    void closeWritesOnlyWhatChanged()
    {
        QFETCH(QString, ops);
        QFETCH(bool, written);
        writePrizes({"1:A", "2:B"});
        const QString path = m_dir->filePath(QStringLiteral("premios.cds"));
        ClientDataSet ds;
        // Capital letters in the name still reach premios.cds, as the read of path below shows.
        ds.setFileName(QStringLiteral("C:Premios.cds"));
        ds.open();
        run(ds, ops);
        // A marker file in place of the data: a close that writes replaces it.
        QFile::remove(path);
        QFile marker(path);
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("marker");
        marker.close();
        ds.close();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The marker has been overwritten exactly when a write was expected.
        QCOMPARE(f.readAll() != "marker", written);
    }

    void closeWritesAMissingFile()
    {
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        definePrizes(ds);
        ds.createDataSet();
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("premios.cds"))));   // no file yet
        // No file exists yet, so close() writes the empty table.
        ds.close();
        ds.open();
        QCOMPARE(ds.recordCount(), 0);
        // The field names come back from the written file, in definition order.
        QCOMPARE(ds.fieldNames(), (QStringList{"Premio", "NomePremio"}));
        // Deleted behind an open, unchanged dataset: closing writes it again.
        QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("premios.cds"))));
        // The dataset is unchanged, but its file is missing, so close() writes it again.
        ds.close();
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("premios.cds"))));
    }

    // A table built anew over an existing file replaces it on close, even when
    // nothing was posted into it: the old records must not come back.
    void closeWritesARebuiltTable()
    {
        writePrizes({"1:A", "2:B"});
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        definePrizes(ds);
        // The file holds 1:A and 2:B, but the table built here is empty.
        ds.createDataSet();
        ds.close();
        ds.open();
        // close() wrote the empty table over the old file.
        QCOMPARE(ds.recordCount(), 0);
    }

    // A table built anew is written only when its file does not hold the same fields
    // and records already: then the file stays as it is and the table is unchanged.
    void saveToFileIfDifferent_data()
    {
        QTest::addColumn<QString>("file");      // what c:premios.cds holds: records, or "missing", "damaged"
        QTest::addColumn<QStringList>("built"); // the table built anew
        QTest::addColumn<bool>("written");
        const QStringList ab{"1:A", "2:B"};
        QTest::newRow("the same")             << "1:A 2:B" << ab << false;
        QTest::newRow("both empty")           << ""        << QStringList() << false;
        QTest::newRow("a value differs")      << "1:A 2:C" << ab << true;
        QTest::newRow("a record more")        << "1:A 2:B 3:C" << ab << true;
        // The file holds a single integer field, Outro, so its fields differ from the table's.
        QTest::newRow("other fields")         << "other" << QStringList() << true;
        QTest::newRow("missing")              << "missing" << ab << true;
        QTest::newRow("damaged")              << "damaged" << ab << true;
    }
    void saveToFileIfDifferent()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, built);
        QFETCH(bool, written);
        const QString path = m_dir->filePath(QStringLiteral("premios.cds"));
        if (file == QLatin1String("damaged")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("damaged") == 7);
        } else if (file == QLatin1String("other")) {
            // A table with one integer field Outro and no records.
            DataSetFile::save(path, DataSetTable{{{QStringLiteral("Outro"), FieldType::Integer, 0}}, QString(), {}});
        } else if (file != QLatin1String("missing")) {
            writePrizes(file.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
        // A snapshot of the file's version before anything runs, used to tell whether it was
        // rewritten.
        const std::optional<FileVersion> before = fileVersion(path);

        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        definePrizes(ds);
        ds.createDataSet();
        // Turns each "Premio:Nome" into insert, two sets and a post, e.g. "1:A" becomes insert|set
        // Premio 1|set NomePremio A|post.
        run(ds, [&] {
            QStringList ops;
            for (const QString &r : built)
                ops << "insert" << "set Premio " + r.section(':', 0, 0) << "set NomePremio " + r.section(':', 1) << "post";
            return ops.join('|');
        }());
        // Returns true only when it wrote.
        QCOMPARE(ds.saveToFileIfDifferent(), written);
        // Either way the table counts as saved. A file that already matches is left as it is.
        QVERIFY(!ds.hasUnwrittenChanges());
        if (!written)
            QCOMPARE(fileVersion(path), before);
        // No unwritten changes remain, so this close() writes nothing.
        ds.close();   // nothing more to write
        QCOMPARE(fileVersion(path) == before, !written);
        ds.open();
        // Whether written or already matching, the file now holds the built records.
        QCOMPARE(contents(ds), built.join(QLatin1Char(' ')));
    }

    // What a dataset stored, taken as it closes, is what a file of it would load.
    void closeTakingRecords()
    {
        // Written out of key order, the records are sorted by the Premio index once opened.
        writePrizes({"2:B", "1:A", "3:C"});
        const QString path = m_dir->filePath(QStringLiteral("premios.cds"));
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.setIndexFieldNames(QStringLiteral("Premio"));
        ds.open();
        // An unchanged dataset holds the same as its packed file.
        QVERIFY(ds.holdsSameAs(DataSetFile::loadPacked(path)));
        run(ds, "edit|set NomePremio X");   // a pending edit is not part of it
        // Closes the dataset and hands over its stored records, without the pending edit.
        const PackedTable taken = ds.closeTakingRecords();
        QVERIFY(!ds.active());
        QCOMPARE(taken.records.size(), size_t(3));
        // The records taken serialize byte for byte like the file's packed records.
        QCOMPARE(DataSetFile::serialize(taken), DataSetFile::serialize(DataSetFile::loadPacked(path)));
        ds.open();
        QVERIFY(ds.holdsSameAs(taken));
        run(ds, "edit|set NomePremio Y|post");
        // A posted change makes the dataset differ from the records taken.
        QVERIFY(!ds.holdsSameAs(taken));
    }

    // A dataset holds what a file holds when its records in row order are the file's,
    // whatever order they were stored in: sorted by the index, not as posted.
    void holdsSameAsInRowOrder()
    {
        writePrizes({"1:A", "2:B", "3:C"});
        const PackedTable file = DataSetFile::loadPacked(m_dir->filePath(QStringLiteral("premios.cds")));
        ClientDataSet ds;
        definePrizes(ds);
        ds.createDataSet();
        // Posted in the order 3, 1, 2. With no index set, the rows still end up sorted, as the
        // next check shows.
        run(ds, "insert|set Premio 3|set NomePremio C|post|insert|set Premio 1|set NomePremio A|post"
                "|insert|set Premio 2|set NomePremio B|post");
        QCOMPARE(contents(ds), QStringLiteral("1:A 2:B 3:C"));
        QVERIFY(ds.holdsSameAs(file));
        PackedTable asPosted = file;   // the same records in the order they were posted
        // File records 2, 0, 1 are prizes 3, 1, 2: the posting order.
        asPosted.records = {file.records[2], file.records[0], file.records[1]};
        // Rows are compared in row order, so the posting order does not match.
        QVERIFY(!ds.holdsSameAs(asPosted));
    }

    // With write-through every post and delete reaches the file at once, atomically.
    void writeThrough()
    {
        writePrizes({"1:A", "2:B"});
        const QString path = m_dir->filePath(QStringLiteral("premios.cds"));
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.setIndexFieldNames(QStringLiteral("Premio"));
        ds.setWriteThrough(true);
        ds.open();
        struct stat before {};
        // Notes the file's inode before the write, to compare afterwards.
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

        ds.insert();
        ds.setFieldValue(QStringLiteral("Premio"), 3);
        ds.setFieldValue(QStringLiteral("NomePremio"), QStringLiteral("Única"));
        // With write-through the post reaches the file at once.
        ds.post();
        DataSetTable onDisk = DataSetFile::load(path);
        QCOMPARE(int(onDisk.records.size()), 3);
        // The new prize 3 is the third record on disk.
        QCOMPARE(onDisk.records[2][1].toString(), QStringLiteral("Única"));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QVERIFY(before.st_ino != after.st_ino);   // a new file renamed over the old one

        ds.first();
        ds.deleteRecord();
        // The delete of 1:A reaches the file at once, leaving two records.
        QCOMPARE(int(DataSetFile::load(path).records.size()), 2);

        ds.edit();
        ds.setFieldValue(QStringLiteral("NomePremio"), QStringLiteral("pendente"));   // not posted: not written
        // The first record on disk is now 2:B, still with its posted name.
        QCOMPARE(DataSetFile::load(path).records[0][1].toString(), QStringLiteral("B"));
        // No temporary file is left behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"premios.cds"});
    }

    // A write that cannot be done is reported, leaves no temporary file, and keeps
    // the dataset open so nothing is lost.
    void failedWriteKeepsData()
    {
        ClientDataSet ds(QStringLiteral("TableOrd"));
        ds.setFileName(QStringLiteral("c:ordem.cds"));
        // No index is set, so the record keeps the row it was posted in.
        ds.addFieldDef(QStringLiteral("Hora"), FieldType::String, 10);
        ds.createDataSet();
        ds.insert();
        ds.setFieldValue(QStringLiteral("Hora"), QStringLiteral("10:00:00"));
        ds.post();
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ordem.cds")));   // a folder where the file goes
        try {
            // close() tries to write, fails on the folder, and throws with the file's name.
            ds.close();
            QFAIL("close reported no failure");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("ordem.cds")), qPrintable(e.message()));
        }
        // The failed close left the dataset open with its record.
        QVERIFY(ds.active());
        QCOMPARE(ds.recordCount(), 1);
        // The failed write left no temporary file.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("ordem.cds")));
        // With the folder gone, close() can now write.
        ds.close();
        ds.open();
        // Field names are matched in any case. The reopened file holds the record that survived
        // the failed write.
        QCOMPARE(ds.fieldValue(QStringLiteral("hora")).toString(), QStringLiteral("10:00:00"));
    }

    // What could not be written is never dropped in silence: a dataset destroyed with
    // a change its file refused logs the file; closeWithoutWriting() drops the change
    // on purpose and leaves the file as it was.
    void unwrittenChangesAtTheEnd()
    {
        writePrizes({"1:A"});
        const QString path = m_dir->filePath(QStringLiteral("premios.cds"));
        const QByteArray before = fileBytes(path);
        {
            ClientDataSet ds(QStringLiteral("TablePre"));
            ds.setFileName(QStringLiteral("c:premios.cds"));
            ds.setWriteThrough(true);
            ds.open();
            // A freshly opened dataset has nothing unwritten.
            QVERIFY(!ds.hasUnwrittenChanges());
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("premios.cds")));
            run(ds, "insert|set Premio 2|set NomePremio B");
            // With write-through, the post tries the write at once, and the failure is thrown.
            QVERIFY_THROWS_EXCEPTION(DataSetWriteError, ds.post());
            // The record is kept in memory and marked as unwritten.
            QVERIFY(ds.hasUnwrittenChanges());
            // The destructor at the end of this block must log a warning that names TablePre and
            // then the path.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("TablePre.*")
                                                                  + QRegularExpression::escape(path)));
        }
        QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("premios.cds")));
        // Writes the same one-record file again, so its bytes match those captured at the start.
        writePrizes({"1:A"});

        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:premios.cds"));
        ds.open();
        // Two posts and a pending edit, all unwritten because write-through is off.
        run(ds, "edit|set NomePremio X|post|insert|set Premio 3|set NomePremio C|post|edit|set NomePremio Y");
        QVERIFY(ds.hasUnwrittenChanges());
        // Drops the posts and the pending edit without writing, and closes.
        ds.closeWithoutWriting();
        QVERIFY(!ds.hasUnwrittenChanges());
        QVERIFY(!ds.active());
        QCOMPARE(ds.state(), ClientDataSet::State::Inactive);
        // The file keeps the bytes it had before.
        QCOMPARE(fileBytes(path), before);
        ds.open();
        // Reopening shows only the original record.
        QCOMPARE(contents(ds), QStringLiteral("1:A"));
        // A file gone meanwhile, which close() would write back, stays gone.
        QVERIFY(QFile::remove(path));
        // Unlike close(), this does not write the missing file back.
        ds.closeWithoutWriting();
        QVERIFY(!QFileInfo::exists(path));
        ds.closeWithoutWriting();   // closed: nothing happens
    }

private:
    // Held in an optional so init() can destroy one test's folder and make the next. It is empty
    // before the first init().
    std::optional<TempDataFolder> m_dir;
};

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_clientdataset.moc"
