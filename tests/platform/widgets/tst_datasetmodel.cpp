/*
 * Tests for DataSetModel and for the bindGrid, bindEdit and bindEditable helpers, which put a
 * dataset's records in a QTableView or a QLineEdit and keep the view's row and the dataset's
 * cursor in step. Before each test, init() builds a new VALIDADAS table with four rows and opens a
 * StubbornQuery ordered by LOTE,LAN, so the rows read 100, 300, 250, 77. cleanup() drops the query
 * before the connection it points to. NoticeDataSet sends the per-row notices of a dataset by
 * hand, so the grid's row following can be checked without the engine. ScriptedDialogs records the
 * error boxes instead of showing them.
 */
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/FailureText.h"
#include "platform/Database.h"
#include "platform/widgets/FieldBinding.h"
#include "support/ScriptedDialogs.h"

#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace kvr;

namespace {

// A query that refuses to move to one row, as a dataset whose pending edit fails would.
class StubbornQuery : public Query {
public:
    using Query::Query;
    // -1 allows a move to every real row; a test sets this to the row whose move must fail.
    int refusedRow = -1;
    // Chooses the exception kind: an Error is shown with its own message, while any other
    // std::exception is shown through unexpectedFailureText.
    bool engineError = true;   // Error, else another std::exception
    void moveToRow(int row) override
    {
        // The throw comes before Query::moveToRow, so the cursor stays on its old row, and the
        // test checks that the grid returns there.
        if (row == refusedRow) {
            if (engineError)
                throw Error(QStringLiteral("Registro bloqueado."));
            throw std::runtime_error("Registro bloqueado.");
        }
        Query::moveToRow(row);
    }
};

// Records as a list of numbers, changed one row at a time with the notices a
// dataset sends; the cursor rules follow the engine's (a deleted record's follower
// becomes current).
class NoticeDataSet : public DataSet {
public:
    // One NUMERO value per record; tests assign it directly and then call the notice methods
    // below.
    QList<int> values;
    // Index of the current record, or -1 when there is none (for example after the last record is
    // removed).
    int current = -1;
    int moves = 0;   // moveToRow calls, i.e. moves a grid asked for

    bool active() const override { return true; }
    int recordCount() const override { return int(values.size()); }
    QStringList fieldNames() const override { return {QStringLiteral("NUMERO")}; }
    // The field name is ignored because there is only one field; a row outside the list throws, so
    // a model that reads a row the dataset no longer has fails instead of showing an old value.
    QVariant valueAt(int row, const QString &) const override
    {
        if (row < 0 || row >= values.size())
            throw Error(QStringLiteral("Linha fora da tabela."));
        return values.at(row);
    }
    int currentRow() const override { return current; }
    // There is no bounds check; the move sends afterScroll as an engine move does, and the count
    // lets a test see whether the grid itself moved the cursor.
    void moveToRow(int row) override
    {
        ++moves;
        current = row;
        emit afterScroll();
    }

    // rowInserted is sent before afterScroll, so the model already has the new row when it selects
    // the current record.
    void insertAt(int row, int value)
    {
        values.insert(row, value);
        current = row;   // a posted insertion is the current record
        emit rowInserted(row);
        emit afterScroll();
    }
    // Worked cursor rule for {5,10,20,30,40,50} with current 3: removeAt(1) gives current 2 (still
    // 30). Removing the current record keeps the same index, which now holds its follower.
    // Removing the last record while it is current steps back one. Removing the only record leaves
    // -1.
    void removeAt(int row)
    {
        values.removeAt(row);
        if (current > row || current >= values.size())
            --current;
        emit rowRemoved(row);
        emit afterScroll();
    }
    // Only the value changes and the cursor does not move, so no afterScroll is sent.
    void change(int row, int value)
    {
        values[row] = value;
        emit rowUpdated(row);
    }
    // `to` is the index in the final list because the insert comes after the remove. Example:
    // {5,20,40} with current 2, moveTo(2,0,1) gives {1,5,20} with current 0. A record moving past
    // the current one shifts the current index by one the other way.
    void moveTo(int from, int to, int value)   // a post re-sorted the record
    {
        values.removeAt(from);
        values.insert(to, value);
        if (current == from)
            current = to;
        else if (from < current && current <= to)
            --current;
        else if (to <= current && current < from)
            ++current;
        emit rowMoved(from, to);
    }
    // Reads the display data of column 0 through the view's model, so the result is what the grid
    // shows, not what `values` holds.
    QList<int> shown(const QTableView &view) const
    {
        QList<int> out;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            out.append(view.model()->index(row, 0).data().toInt());
        return out;
    }
};

// Centre of the row's first cell, used as a mouse click point; the view must be shown and laid out
// for the rectangle to be real.
QPoint rowCentre(QTableView &view, int row)
{
    return view.visualRect(view.model()->index(row, 0)).center();
}

} // namespace

// Each test function gets its own connection and query from init(); the temporary folder lives for
// the whole run.
class TestDataSetModel : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_db;
    std::unique_ptr<StubbornQuery> m_query;

    // DIGITO is the last decimal digit of the number, e.g. 250 gives 0. Tests also call this after
    // the query is open to show that reopening reads new rows.
    void insert(int numero, int lote, int lan)
    {
        m_db->exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"),
                   {numero, numero % 10, lote, lan});
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The database file is removed inside this folder, so CREATE TABLE starts from no leftover
        // table from the previous test.
        DataFolder::init(m_dir.path());
        QFile::remove(m_dir.filePath(QStringLiteral("Reg4471.db")));
        m_db = std::make_unique<Connection>();
        m_db->setKey(QStringLiteral("regloc"));
        m_db->connect();
        m_db->exec(QStringLiteral("CREATE TABLE VALIDADAS (NUMERO INTEGER ,DIGITO INTEGER ,LOTE INTEGER ,LAN INTEGER, PRIMARY KEY(NUMERO));"));
        insert(300, 1, 2);
        insert(100, 1, 1);
        insert(250, 2, 1);
        insert(77, 2, 2);
        m_query = std::make_unique<StubbornQuery>(m_db.get(), QStringLiteral("QueryVal"));
        m_query->setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN;"));
        m_query->open();
    }

    // The query holds the raw connection pointer, so it is destroyed first.
    void cleanup()
    {
        m_query.reset();
        m_db.reset();
    }

    // Rows of display text: a null value gives an empty text, and dates show day/month/year, so 7
    // March 2024 reads 07/03/2024.
    void displayTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("integer") << QVariant(99999) << "99999";
        QTest::newRow("text") << QVariant(QStringLiteral("Única")) << "Única";
        QTest::newRow("date") << QVariant(QDate(2024, 3, 7)) << "07/03/2024";
    }
    void displayTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(displayText(value), text);
    }

    // `chosen` lists (field, title) pairs; `all` takes every field with the field name as title.
    // Closing resets both models: `chosen` keeps its two titled columns, while `all` has no
    // columns until reopened. The spy sees one reset for the close and one for the open.
    void modelShowsTheRecordsAndFollowsReopening()
    {
        DataSetModel chosen(m_query.get(), {{QStringLiteral("Lote"), QStringLiteral("Lote")},
                                            {QStringLiteral("Numero"), QStringLiteral("Cartela")}});
        DataSetModel all(m_query.get());
        QCOMPARE(chosen.rowCount(), 4);
        QCOMPARE(chosen.columnCount(), 2);
        QCOMPARE(chosen.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cartela"));
        QCOMPARE(chosen.fieldAt(1), QStringLiteral("Numero"));
        const QList<int> numeros = {100, 300, 250, 77};
        for (int row = 0; row < numeros.size(); ++row)
            QCOMPARE(chosen.data(chosen.index(row, 1)).toString(), QString::number(numeros[row]));
        // Numbers are aligned right and cells are never editable.
        QVERIFY(chosen.data(chosen.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QVERIFY(!(chosen.flags(chosen.index(0, 0)) & Qt::ItemIsEditable));

        QCOMPARE(all.columnCount(), 4);
        QCOMPARE(all.headerData(2, Qt::Horizontal).toString(), QStringLiteral("LOTE"));
        QCOMPARE(all.data(all.index(3, 0)).toString(), QStringLiteral("77"));

        // Closed: no rows (chosen columns keep their titles); reopened: the new rows.
        QSignalSpy reset(&chosen, &QAbstractItemModel::modelReset);
        m_query->close();
        QCOMPARE(chosen.rowCount(), 0);
        QCOMPARE(chosen.columnCount(), 2);
        QCOMPARE(all.columnCount(), 0);
        insert(5, 0, 0);
        m_query->open();
        QCOMPARE(reset.count(), 2);
        QCOMPARE(chosen.rowCount(), 5);
        QCOMPARE(all.columnCount(), 4);
        // The new row has LOTE 0 and LAN 0, so it sorts first.
        QCOMPARE(chosen.data(chosen.index(0, 1)).toString(), QStringLiteral("5"));
    }

    // bindGrid installs the model on the view, turns editing off and starts on the cursor's row.
    // Grid moves (click, Down key) move the cursor, and cursor moves (locate, next) select exactly
    // one grid row. A closed query leaves no current index, and reopening goes back to row 0.
    // fieldValue accepts the field name in lower case.
    void gridAndCursorMoveTogether()
    {
        QTableView view;
        view.resize(400, 300);
        DataSetModel *model = bindGrid(&view, m_query.get(), {{QStringLiteral("Numero"), QStringLiteral("Cartela")}});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.model(), model);
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view.currentIndex().row(), 0);

        // Clicking a row, or moving with the keyboard, moves the cursor.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowCentre(view, 2));
        QCOMPARE(m_query->currentRow(), 2);
        QCOMPARE(m_query->fieldValue(QStringLiteral("numero")), QVariant(250));
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(m_query->currentRow(), 3);

        // Moving the cursor selects its row.
        QVERIFY(m_query->locate(QStringLiteral("Numero"), 300));
        QCOMPARE(view.currentIndex().row(), 1);
        QVERIFY(view.selectionModel()->isRowSelected(1));
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        m_query->next();
        QCOMPARE(view.currentIndex().row(), 2);

        // Reopening puts the cursor and the grid on the first row again.
        m_query->close();
        QVERIFY(!view.currentIndex().isValid());
        m_query->open();
        QCOMPARE(view.currentIndex().row(), 0);
    }

    // A click whose move fails never ends the program: the failure is shown in the
    // standard error box and the grid goes back to the dataset's row.
    void aRefusedMoveBringsTheGridBack_data()
    {
        QTest::addColumn<bool>("engineError");
        QTest::newRow("dataset error") << true;
        QTest::newRow("other failure") << false;
    }
    // Clicking row 1 makes moveToRow throw. The model reports the message through moveFailed and
    // shows one error box with the standard caption and Error icon, and the cursor and the grid
    // both stay on row 0. The test runs once per exception kind.
    void aRefusedMoveBringsTheGridBack()
    {
        QFETCH(bool, engineError);
        ScriptedDialogs dialogs;
        QTableView view;
        view.resize(400, 300);
        DataSetModel *model = bindGrid(&view, m_query.get());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy failed(model, &DataSetModel::moveFailed);
        m_query->refusedRow = 1;
        m_query->engineError = engineError;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowCentre(view, 1));
        // A failure of ours carries its message; any other is told as unexpected.
        const QString message = engineError ? QStringLiteral("Registro bloqueado.")
                                            : unexpectedFailureText(std::runtime_error("Registro bloqueado."));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), message);
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.lastMessage().text, message);
        QCOMPARE(dialogs.lastMessage().caption, QStringLiteral(" KVR4471 "));
        QCOMPARE(dialogs.lastMessage().icon, MsgIcon::Error);
        QCOMPARE(m_query->currentRow(), 0);
        QCOMPARE(view.currentIndex().row(), 0);
    }

    // A column spec may carry a width and an alignment. Without an alignment, the integer Lote
    // column still aligns right. Width and header settings are applied when binding, before the
    // view is shown; the row header is fixed and hidden.
    void columnsTakeTheirWidthAndAlignment()
    {
        QTableView view;
        DataSetModel *model = bindGrid(&view, m_query.get(),
                                       {{QStringLiteral("Numero"), QStringLiteral("Cartela"), 90, Qt::AlignHCenter | Qt::AlignVCenter},
                                        {QStringLiteral("Lote"), QStringLiteral("Lote")}});
        QCOMPARE(view.columnWidth(0), 90);
        QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);
        QVERIFY(model->data(model->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QVERIFY(view.verticalHeader()->isHidden());
    }

    // A misspelled field is a fault of the window, found when it binds: never an
    // empty column or edit.
    void aMisspelledFieldIsRefused_data()
    {
        QTest::addColumn<QString>("binding");
        QTest::newRow("grid column") << "grid";
        QTest::newRow("display edit") << "edit";
        QTest::newRow("editable edit") << "editable";
    }
    // Each binding throws an Error that quotes the wrong name and leaves nothing behind. In the
    // grid case the first column is valid and only the second is wrong, yet the view still gets no
    // model. The same widgets then bind with names in a different case.
    void aMisspelledFieldIsRefused()
    {
        QFETCH(QString, binding);
        ClientDataSet table(QStringLiteral("TablePre"));
        table.addFieldDef(QStringLiteral("Premio"), FieldType::Integer);
        table.addFieldDef(QStringLiteral("NomePremio"), FieldType::String, 60);
        table.createDataSet();
        QTableView view;
        QLineEdit edit;
        try {
            if (binding == QLatin1String("grid"))
                bindGrid(&view, m_query.get(), {{QStringLiteral("Numero"), {}}, {QStringLiteral("Lotes"), {}}});
            else if (binding == QLatin1String("edit"))
                bindEdit(&edit, &table, QStringLiteral("NomePremios"));
            else
                bindEditable(&edit, &table, QStringLiteral("NomePremios"));
            QFAIL("the binding was accepted");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(binding == QLatin1String("grid") ? QStringLiteral("'Lotes'") : QStringLiteral("'NomePremios'")),
                     qPrintable(e.message()));
        }
        QVERIFY(!view.model());
        // A successful binding adds a FieldBinding child to the edit, so having none shows the
        // failed one left nothing.
        QVERIFY(edit.findChildren<FieldBinding *>().isEmpty());
        // Names are compared without regard to case, as the datasets read them.
        QVERIFY(bindEditable(&edit, &table, QStringLiteral("nomepremio")));
        QVERIFY(bindGrid(&view, m_query.get(), {{QStringLiteral("numero"), {}}}));
    }

    // Each change reaches the grid as that row's change: no reset, and the grid's
    // row stays on the dataset's record.
    void gridFollowsTheRowNotices()
    {
        NoticeDataSet data;
        data.values = {10, 20, 30, 40, 50};
        data.current = 2;
        QTableView view;
        view.resize(300, 300);
        bindGrid(&view, &data);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.currentIndex().row(), 2);
        QSignalSpy reset(view.model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(view.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(view.model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(view.model(), &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
        // Value in the grid's current cell, which must always be the dataset's current record.
        const auto selected = [&] { return view.currentIndex().data().toInt(); };

        // The inserted record becomes current, so the grid selects 5 on row 0; then row 3 holds
        // 30.
        data.insertAt(0, 5);
        QCOMPARE(data.shown(view), QList<int>({5, 10, 20, 30, 40, 50}));
        QCOMPARE(selected(), 5);
        data.moveToRow(3);
        QCOMPARE(selected(), 30);

        data.removeAt(1);   // before the current record
        QCOMPARE(selected(), 30);
        data.removeAt(2);   // the current record: its follower becomes current
        QCOMPARE(data.shown(view), QList<int>({5, 20, 40, 50}));
        QCOMPARE(data.current, 2);
        QCOMPARE(selected(), 40);
        data.removeAt(3);   // the last record while another is current
        QCOMPARE(selected(), 40);

        data.moveTo(2, 0, 1);   // the current record re-sorted to the top
        QCOMPARE(data.shown(view), QList<int>({1, 5, 20}));
        QCOMPARE(selected(), 1);
        data.moveTo(1, 2, 25);   // another one goes down past the current
        QCOMPARE(data.shown(view), QList<int>({1, 20, 25}));
        QCOMPARE(view.currentIndex().row(), 0);
        data.change(1, 21);
        QCOMPARE(data.shown(view), QList<int>({1, 21, 25}));

        // Four removals were made but one was the insert's counterpart, so three removes and one
        // insert are expected. dataChanged is only checked as a floor because the moves may also
        // repaint rows.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 3);
        QCOMPARE(moved.count(), 2);
        QVERIFY(changed.count() >= 3);
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        // The grid's selection followed every notice without calling moveToRow back.
        QCOMPARE(data.moves, 1);   // only the test's own move: the grid moved nothing

        // The whole change notice is still a reset.
        data.values = {7};
        data.current = 0;
        emit data.dataChanged();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(data.shown(view), QList<int>({7}));
    }

    // The engine's posts and deletes reach a bound grid as row changes.
    void gridFollowsTheEnginesPostsAndDeletes()
    {
        // The index on Numero keeps the records sorted, so posts move records to their sorted
        // place.
        ClientDataSet table(QStringLiteral("TableVal"));
        table.addFieldDef(QStringLiteral("Numero"), FieldType::Integer);
        table.setIndexFieldNames(QStringLiteral("Numero"));
        table.createDataSet();
        for (int numero : {10, 20, 30, 40}) {
            table.append();
            table.setFieldValue(QStringLiteral("Numero"), numero);
            table.post();
        }
        QTableView view;
        view.resize(300, 300);
        bindGrid(&view, &table);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy reset(view.model(), &QAbstractItemModel::modelReset);
        const auto shown = [&] {
            QList<int> out;
            for (int row = 0; row < view.model()->rowCount(); ++row)
                out.append(view.model()->index(row, 0).data().toInt());
            return out;
        };
        const auto selected = [&] { return view.currentIndex().data().toInt(); };

        // Appending 25 and posting places it between 20 and 30, and the grid selects it there.
        table.append();
        table.setFieldValue(QStringLiteral("Numero"), 25);
        table.post();
        QCOMPARE(shown(), QList<int>({10, 20, 25, 30, 40}));
        QCOMPARE(selected(), 25);

        // Editing 20 to 35 moves the record from row 1 to row 3, and the grid follows it.
        QVERIFY(table.locate(QStringLiteral("Numero"), {20}));
        table.edit();
        table.setFieldValue(QStringLiteral("Numero"), 35);   // re-sorted by the post
        table.post();
        QCOMPARE(shown(), QList<int>({10, 25, 30, 35, 40}));
        QCOMPARE(selected(), 35);

        // The deleted record's follower, 40, becomes current at row 3; all of this happens without
        // a reset.
        table.deleteRecord();
        QCOMPARE(shown(), QList<int>({10, 25, 30, 40}));
        QCOMPARE(selected(), 40);
        QCOMPARE(table.currentRow(), 3);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    }

    // An editable binding writes each keystroke into the record, putting the dataset in Edit
    // state. The edit's maxLength comes from the field size (12), and it shows the stored value
    // again after a cancel or a move. An integer field keeps the number read so far while typing
    // and only complains once, when focus leaves with text that is not a number.
    void editableEditTypesIntoTheRecord()
    {
        ScriptedDialogs dialogs;
        ClientDataSet table(QStringLiteral("TablePre"));
        table.addFieldDef(QStringLiteral("Premio"), FieldType::Integer);
        table.addFieldDef(QStringLiteral("NomePremio"), FieldType::String, 12);
        table.setIndexFieldNames(QStringLiteral("Premio"));
        table.createDataSet();
        for (int premio : {1, 2}) {
            table.append();
            table.setFieldValue(QStringLiteral("Premio"), premio);
            table.setFieldValue(QStringLiteral("NomePremio"), QStringLiteral("Prêmio %1").arg(premio));
            table.post();
        }
        table.first();

        QWidget window;
        auto *nome = new QLineEdit(&window);
        auto *premio = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        bindEditable(nome, &table, QStringLiteral("NomePremio"));
        bindEditable(premio, &table, QStringLiteral("Premio"));
        QVERIFY(!nome->isReadOnly());
        QCOMPARE(nome->maxLength(), 12);
        QCOMPARE(nome->text(), QStringLiteral("Prêmio 1"));
        window.show();
        // The focus changes below, on which the integer check runs, only take effect in an active
        // window.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        nome->setFocus();
        nome->selectAll();
        QTest::keyClicks(nome, QStringLiteral("Televisor de 32 polegadas"));
        // Twelve characters are kept: "Televisor de".
        QCOMPARE(nome->text(), QStringLiteral("Televisor de"));   // the field's size
        QCOMPARE(table.state(), ClientDataSet::State::Edit);
        QCOMPARE(table.fieldValue(QStringLiteral("NomePremio")).toString(), QStringLiteral("Televisor de"));
        table.post();
        QCOMPARE(table.valueAt(0, QStringLiteral("NomePremio")).toString(), QStringLiteral("Televisor de"));

        // Cancelled: the edit shows the stored value again.
        QTest::keyClicks(nome, QStringLiteral("x"));
        table.cancel();
        QCOMPARE(nome->text(), QStringLiteral("Televisor de"));

        // Moving shows the next record; a number field refuses letters when left.
        table.next();
        QCOMPARE(nome->text(), QStringLiteral("Prêmio 2"));
        premio->setFocus();
        premio->selectAll();
        QTest::keyClicks(premio, QStringLiteral("7a"));
        QVERIFY(dialogs.messages().isEmpty());   // not while typing
        // After "7a", the field holds 7 while the error is held back until focus leaves.
        QCOMPARE(table.fieldValue(QStringLiteral("Premio")), QVariant(7));
        other->setFocus();
        QCOMPARE(dialogs.messageTexts(), QStringList{kvr::notAnIntegerText(QStringLiteral("7a"))});
        premio->setFocus();
        QTest::keyClick(premio, Qt::Key_Backspace);
        other->setFocus();
        // After Backspace the text is "7", so leaving again adds no box.
        QCOMPARE(dialogs.messages().size(), 1);
        table.post();
        QCOMPARE(table.valueAt(1, QStringLiteral("Premio")), QVariant(7));
    }

    // bindEdit returns a FieldBinding owned by the edit, and the edit is read-only. The text
    // follows every cursor move, including one made through a grid bound to the same query. It is
    // empty while the query is closed, and after the reopen it shows the new first row, since 100
    // was deleted.
    void editShowsTheCurrentRecordsField()
    {
        QLineEdit edit;
        QTableView view;
        bindGrid(&view, m_query.get());
        FieldBinding *binding = bindEdit(&edit, m_query.get(), QStringLiteral("NUMERO"));
        QCOMPARE(binding->parent(), &edit);
        QVERIFY(edit.isReadOnly());
        QCOMPARE(edit.text(), QStringLiteral("100"));

        m_query->next();
        QCOMPARE(edit.text(), QStringLiteral("300"));
        QVERIFY(m_query->locate(QStringLiteral("numero"), 77));
        QCOMPARE(edit.text(), QStringLiteral("77"));
        view.selectRow(2);   // a move made in a grid on the same dataset
        QCOMPARE(edit.text(), QStringLiteral("250"));

        m_query->close();
        QCOMPARE(edit.text(), QString());
        m_db->exec(QStringLiteral("DELETE FROM VALIDADAS WHERE NUMERO=?;"), {100});
        m_query->open();
        QCOMPARE(edit.text(), QStringLiteral("300"));
    }
};

QTEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
