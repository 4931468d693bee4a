// The saved validations at their largest (every card of the series): opening the
// query, walking it as the draw does (with and without a grid bound to it), and
// locating a card.
#include "platform/DataFolder.h"
#include "platform/DataSetModel.h"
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
        db.exec(QStringLiteral("BEGIN;"));
        for (int n = 1; n <= kCards; ++n)
            db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"),
                    {n, n % 10, n / 1000, n % 1000});
        db.exec(QStringLiteral("COMMIT;"));
    }
    return db;
}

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

void BM_LocateLastCard(benchmark::State &state)
{
    Query q(&database());
    openQuery(q);
    for (auto _ : state)
        benchmark::DoNotOptimize(q.locate(QStringLiteral("Numero"), kCards));
}
BENCHMARK(BM_LocateLastCard)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
