// A ball call as the draw posts it: edit the prize-state record (155 fields) of one
// of 20 prizes, set its D and H fields, post; with write-through each post writes the
// whole file atomically (temporary file, fdatasync, rename, folder fsync).
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kvr;

namespace {

void buildSorteio(ClientDataSet &ds)
{
    ds.setFileName(QStringLiteral("c:sorteio.cds"));
    ds.setIndexFieldNames(QStringLiteral("Premio"));
    ds.addFieldDef(QStringLiteral("Premio"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("NomePremio"), FieldType::String, 60);
    ds.addFieldDef(QStringLiteral("Situacao"), FieldType::String, 20);
    ds.addFieldDef(QStringLiteral("Ganhadores"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("Pedras"), FieldType::String, 225);
    for (int i = 1; i <= 75; ++i) {
        ds.addFieldDef(QStringLiteral("D%1").arg(i), FieldType::String, 1);
        ds.addFieldDef(QStringLiteral("H%1").arg(i), FieldType::String, 10);
    }
    ds.createDataSet();
    for (int p = 1; p <= 20; ++p) {
        ds.insert();
        ds.setFieldValue(QStringLiteral("Premio"), p);
        ds.setFieldValue(QStringLiteral("NomePremio"), QStringLiteral("Prêmio %1").arg(p));
        ds.setFieldValue(QStringLiteral("Situacao"), QStringLiteral("Aguardando"));
        for (int i = 1; i <= 60; ++i)
            ds.setFieldValue(QStringLiteral("D%1").arg(i), QStringLiteral("N"));
        ds.post();
    }
    ds.close();
    ds.open();
}

void postBall(benchmark::State &state, bool writeThrough)
{
    QTemporaryDir dir;
    DataFolder::init(dir.path());
    ClientDataSet ds(QStringLiteral("TableSort"));
    buildSorteio(ds);
    ds.setWriteThrough(writeThrough);
    ds.locate(QStringLiteral("Premio"), {7});
    int ball = 0;
    for (auto _ : state) {
        ball = ball % 60 + 1;
        ds.edit();
        ds.setFieldValue(QStringLiteral("D%1").arg(ball), QStringLiteral("S"));
        ds.setFieldValue(QStringLiteral("H%1").arg(ball), QStringLiteral("21:15:%1").arg(ball % 60, 2, 10, QLatin1Char('0')));
        ds.post();
    }
    ds.close();
}

void BM_PostWriteThrough(benchmark::State &state) { postBall(state, true); }
void BM_PostInMemory(benchmark::State &state) { postBall(state, false); }

void BM_OpenSorteio(benchmark::State &state)
{
    QTemporaryDir dir;
    DataFolder::init(dir.path());
    {
        ClientDataSet ds;
        buildSorteio(ds);
    }
    for (auto _ : state) {
        ClientDataSet ds;
        ds.setFileName(QStringLiteral("c:sorteio.cds"));
        ds.setIndexFieldNames(QStringLiteral("Premio"));
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
}

} // namespace

BENCHMARK(BM_PostWriteThrough)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PostInMemory)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSorteio)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
