/*
 * Tests DataSetModel and the bindGrid and bindEdit helpers over a Query on a small VALIDADAS
 * table. init() makes a fresh table in a temporary data folder, adds four rows and opens a
 * StubbornQuery in LOTE,LAN order, so its rows read 100, 300, 250, 77. The tests check that the
 * model shows the query's rows and follows a close and a reopen, that a bound QTableView and the
 * query's cursor move together, that a refused move shows an error box and puts the grid back, and
 * that a bound QLineEdit follows the current record.
 */
#include "platform/DataFolder.h"
#include "platform/DataSetModel.h"
#include "platform/Database.h"
#include "platform/FieldBinding.h"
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
    // -1 refuses no row, since rows start at 0.
    int refusedRow = -1;
    bool engineError = true;   // DataSetError, else another std::exception
    // Throws before it calls the base method, so the current row stays where it was.
    void moveToRow(int row) override
    {
        if (row == refusedRow) {
            if (engineError)
                throw DataSetError(QStringLiteral("Registro bloqueado."));
            throw std::runtime_error("Registro bloqueado.");
        }
        Query::moveToRow(row);
    }
};

// The centre of the row's first cell in viewport coordinates, which is what a click on the
// viewport needs.
QPoint rowCentre(QTableView &view, int row)
{
    return view.visualRect(view.model()->index(row, 0)).center();
}

} // namespace

class TestDataSetModel : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Declared before m_query, so the query is destroyed before its connection; cleanup resets
    // them in the same order.
    std::unique_ptr<Connection> m_db;
    std::unique_ptr<StubbornQuery> m_query;

    // DIGITO is filled with the last digit of the number.
    void insert(int numero, int lote, int lan)
    {
        m_db->exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"),
                   {numero, numero % 10, lote, lan});
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        DataFolder::init(m_dir.path());
        // m_dir is kept across tests, so this file is removed before the connection is made for
        // each test.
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

    void cleanup()
    {
        m_query.reset();
        m_db.reset();
    }

    void displayTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("integer") << QVariant(99999) << "99999";
        QTest::newRow("text") << QVariant(QStringLiteral("Única")) << "Única";
        // Dates are shown as day/month/year with two-digit day and month.
        QTest::newRow("date") << QVariant(QDate(2024, 3, 7)) << "07/03/2024";
    }
    void displayTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(displayText(value), text);
    }

    void modelShowsTheRecordsAndFollowsReopening()
    {
        DataSetModel chosen(m_query.get(), {{QStringLiteral("Lote"), QStringLiteral("Lote")},
                                            {QStringLiteral("Numero"), QStringLiteral("Cartela")}});
        // Without a column list, the model shows every field of the query, titled by the column
        // names.
        DataSetModel all(m_query.get());
        QCOMPARE(chosen.rowCount(), 4);
        QCOMPARE(chosen.columnCount(), 2);
        QCOMPARE(chosen.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cartela"));
        QCOMPARE(chosen.fieldAt(1), QStringLiteral("Numero"));
        // The rows in LOTE,LAN order: (1,1), (1,2), (2,1), (2,2).
        const QList<int> numeros = {100, 300, 250, 77};
        for (int row = 0; row < numeros.size(); ++row)
            QCOMPARE(chosen.data(chosen.index(row, 1)).toString(), QString::number(numeros[row]));
        // Numbers are aligned to the right, and cells are never editable.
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
        // LOTE 0 sorts before every other row, so 5 becomes the first row after the reopen.
        insert(5, 0, 0);
        m_query->open();
        QCOMPARE(reset.count(), 2);
        QCOMPARE(chosen.rowCount(), 5);
        QCOMPARE(all.columnCount(), 4);
        QCOMPARE(chosen.data(chosen.index(0, 1)).toString(), QStringLiteral("5"));
    }

    void gridAndCursorMoveTogether()
    {
        QTableView view;
        view.resize(400, 300);
        // Sets the model on the view and returns it, with editing turned off.
        DataSetModel *model = bindGrid(&view, m_query.get(), {{QStringLiteral("Numero"), QStringLiteral("Cartela")}});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.model(), model);
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view.currentIndex().row(), 0);

        // Clicking a row, or moving with the keyboard, moves the cursor.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowCentre(view, 2));
        QCOMPARE(m_query->currentRow(), 2);
        // Field names are matched whatever their case.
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
        // With the query closed, the grid has no current index.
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
        // Row 1 is refused, so the click below has to fail and leave the cursor on row 0.
        m_query->refusedRow = 1;
        m_query->engineError = engineError;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowCentre(view, 1));
        // Exactly one moveFailed signal carries the exception's text, both for DataSetError and
        // for another std::exception.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Registro bloqueado."));
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.lastMessage().text, QStringLiteral("Registro bloqueado."));
        QCOMPARE(dialogs.lastMessage().caption, QStringLiteral(" KVR4471 "));
        QCOMPARE(dialogs.lastMessage().icon, MsgIcon::Error);
        QCOMPARE(m_query->currentRow(), 0);
        QCOMPARE(view.currentIndex().row(), 0);
    }

    void editShowsTheCurrentRecordsField()
    {
        QLineEdit edit;
        QTableView view;
        bindGrid(&view, m_query.get());
        FieldBinding *binding = bindEdit(&edit, m_query.get(), QStringLiteral("NUMERO"));
        // The binding is owned by the edit, which deletes it.
        QCOMPARE(binding->parent(), &edit);
        QVERIFY(edit.isReadOnly());
        QCOMPARE(edit.text(), QStringLiteral("100"));

        m_query->next();
        QCOMPARE(edit.text(), QStringLiteral("300"));
        QVERIFY(m_query->locate(QStringLiteral("numero"), 77));
        QCOMPARE(edit.text(), QStringLiteral("77"));
        // Selecting in a grid moves the cursor, and the bound edit follows it.
        view.selectRow(2);   // a move made in a grid on the same dataset
        QCOMPARE(edit.text(), QStringLiteral("250"));

        m_query->close();
        QCOMPARE(edit.text(), QString());
        // The row is deleted while the query is closed; after the reopen, 300 is the first row.
        m_db->exec(QStringLiteral("DELETE FROM VALIDADAS WHERE NUMERO=?;"), {100});
        m_query->open();
        QCOMPARE(edit.text(), QStringLiteral("300"));
    }
};

QTEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
