// The saved validations at their largest (every card of the series): saving them
// (one transaction with a prepared statement, against one commit per statement),
// opening the query, walking it as the draw does (with and without a grid bound to
// it), and locating a card. The database is the encrypted file, on disk.
#include "BenchMain.h"
#include "platform/DataFolder.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/Database.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kvr;

namespace {

constexpr int kCards = 99999;

Connection &database()
{
    static QTemporaryDir dir;
    static Connection db;
    if (!db.connected()) {
        DataFolder::init(dir.path());
        db.setKey(QStringLiteral("regloc"));
        db.connect();
        db.exec(QStringLiteral("CREATE TABLE VALIDADAS (NUMERO INTEGER ,DIGITO INTEGER ,LOTE INTEGER ,LAN INTEGER, PRIMARY KEY(NUMERO));"));
        Transaction tx(&db);
        Statement insert(&db, QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"));
        for (int n = 1; n <= kCards; ++n)
            insert.exec({n, n % 10, n / 1000, n % 1000});
        tx.commit();
    }
    return db;
}

// A fresh, empty table of saved validations under another name.
void freshTable(Connection &db)
{
    db.exec(QStringLiteral("DROP TABLE IF EXISTS NOVAS;"));
    db.exec(QStringLiteral("CREATE TABLE NOVAS (NUMERO INTEGER ,DIGITO INTEGER ,LOTE INTEGER ,LAN INTEGER, PRIMARY KEY(NUMERO));"));
}

// Every card saved in one transaction with one prepared statement; each insert is
// checked by the primary key, a card already saved is told apart and skipped.
void BM_SaveAllCardsOneTransaction(benchmark::State &state)
{
    Connection &db = database();
    qint64 refused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshTable(db);
        state.ResumeTiming();
        Transaction tx(&db);
        Statement insert(&db, QStringLiteral("INSERT INTO NOVAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"));
        for (int n = 1; n <= kCards; ++n) {
            try {
                insert.exec({n, n % 10, n / 1000, n % 1000});
            } catch (const PrimaryKeyError &) {
                ++refused;
            }
        }
        tx.commit();
    }
    benchmark::DoNotOptimize(refused);
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_SaveAllCardsOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The way each card was saved before: a statement prepared, run and committed on its
// own (one sync to disk a card). A run of 200 cards; the time is per card.
void BM_SaveCardsOneCommitEach(benchmark::State &state)
{
    Connection &db = database();
    constexpr int kRun = 200;
    int n = 0;
    freshTable(db);
    for (auto _ : state) {
        for (int i = 0; i < kRun; ++i) {
            ++n;
            db.exec(QStringLiteral("INSERT INTO NOVAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"),
                    {n, n % 10, n / 1000, n % 1000});
        }
    }
    state.SetItemsProcessed(state.iterations() * kRun);
    state.counters["per_card"] = benchmark::Counter(double(state.iterations() * kRun),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaveCardsOneCommitEach)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void openQuery(Query &q)
{
    q.setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN;"));
    q.open();
}

void BM_OpenAllValidations(benchmark::State &state)
{
    Query q(&database());
    for (auto _ : state) {
        openQuery(q);
        benchmark::DoNotOptimize(q.recordCount());
        q.close();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_OpenAllValidations)->Unit(benchmark::kMillisecond);

void walk(benchmark::State &state, bool withGrid)
{
    Query q(&database());
    openQuery(q);
    QTableView view;
    if (withGrid)
        bindGrid(&view, &q);
    for (auto _ : state) {
        qint64 sum = 0;
        for (q.first(); !q.eof(); q.next())
            sum += q.fieldValue(QStringLiteral("Numero")).toInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
void BM_WalkValidations(benchmark::State &state) { walk(state, false); }
void BM_WalkValidationsWithGrid(benchmark::State &state) { walk(state, true); }
BENCHMARK(BM_WalkValidations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkValidationsWithGrid)->Unit(benchmark::kMillisecond);

// Locate on a query already indexed: a card found (the last one of the walk) and a
// card missing, as the draw asks them.
void BM_LocateLastCard(benchmark::State &state)
{
    Query q(&database());
    openQuery(q);
    for (auto _ : state)
        benchmark::DoNotOptimize(q.locate(QStringLiteral("Numero"), kCards));
}
BENCHMARK(BM_LocateLastCard)->Unit(benchmark::kMicrosecond);

void BM_LocateMissingCard(benchmark::State &state)
{
    Query q(&database());
    openQuery(q);
    for (auto _ : state)
        benchmark::DoNotOptimize(q.locate(QStringLiteral("Numero"), kCards + 1));
}
BENCHMARK(BM_LocateMissingCard)->Unit(benchmark::kMicrosecond);

// The first locate after an opening, which builds the index of the column.
void BM_FirstLocateAfterOpening(benchmark::State &state)
{
    Query q(&database());
    for (auto _ : state) {
        state.PauseTiming();
        q.close();
        openQuery(q);
        state.ResumeTiming();
        benchmark::DoNotOptimize(q.locate(QStringLiteral("Numero"), kCards));
    }
}
BENCHMARK(BM_FirstLocateAfterOpening)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
