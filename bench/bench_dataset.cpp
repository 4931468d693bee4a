// The dataset engine under the loads the program puts on it. Files are written
// through to disk (temporary file, fdatasync, rename, folder fsync) where the case
// says so.
//   - a ball call as the draw posts it: edit the prize-state record (155 fields) of one
//     of 20 prizes, set its D and H fields, post;
//   - the typed movement: a write-through insert into 10,000 validated cards (4 fields);
//   - the import's delete walk over 100,000 records in a batch, file written once
//     (and, for comparison, the same walk in memory without a batch);
//   - a winners rebuild of 3,000 records x 30 fields in a batch, file written once;
//   - 300,000 records posted into an indexed dataset in key order, in reverse order
//     and in a random order;
//   - the card sheets table, 99,999 records x 62 text fields: fill (time and memory),
//     cell by cell and a record at a time from its texts, and opening its file.
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <algorithm>
#include <malloc.h>
#include <random>
#include <vector>
#include <optional>
#include <unistd.h>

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

// The validated cards: Numero, Digito, Lote, Lan; index Lote;Lan;Numero. Filled in
// one batch (and so written once).
void buildValidadas(ClientDataSet &ds, int records)
{
    ds.setFileName(QStringLiteral("c:Validadas.cds"));
    ds.setIndexFieldNames(QStringLiteral("Lote;Lan;Numero"));
    ds.setWriteThrough(true);
    ds.addFieldDef(QStringLiteral("Numero"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("Digito"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("Lote"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("Lan"), FieldType::Integer);
    ds.createDataSet();
    BatchScope batch(&ds);
    for (int n = 1; n <= records; ++n) {
        ds.append();
        ds.setFieldValue(0, n);
        ds.setFieldValue(1, n % 10);
        ds.setFieldValue(2, 1 + n / 1000);
        ds.setFieldValue(3, n % 1000 / 100);
        ds.post();
    }
    batch.finish();
}

// A card typed in the set-up window: one insert with write-through (the whole file
// written, atomically). The table grows by one record an iteration.
void BM_TypedCardWriteThrough10k(benchmark::State &state)
{
    QTemporaryDir dir;
    DataFolder::init(dir.path());
    ClientDataSet ds(QStringLiteral("TableVal"));
    buildValidadas(ds, 10000);
    int n = 200000;
    for (auto _ : state) {
        ++n;
        ds.insert();
        ds.setFieldValue(0, n);
        ds.setFieldValue(1, n % 10);
        ds.setFieldValue(2, 5);
        ds.setFieldValue(3, n % 7);
        ds.post();
    }
}

// The import's walk: every record deleted from the first on. In a batch the file
// (written through) is written once at the end; without one (in memory, no
// write-through, for comparison) a delete moves no record either.
void deleteWalk(benchmark::State &state, bool batched)
{
    QTemporaryDir dir;
    DataFolder::init(dir.path());
    for (auto _ : state) {
        ClientDataSet ds(QStringLiteral("TableVal"));
        buildValidadas(ds, 100000);
        ds.setWriteThrough(batched);
        QElapsedTimer timer;
        timer.start();
        std::optional<BatchScope> batch;
        if (batched)
            batch.emplace(&ds);
        ds.first();
        while (!ds.isEmpty())
            ds.deleteRecord();
        if (batch)
            batch->finish();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        ds.setFileName(QString());   // nothing more to write
    }
}

void BM_DeleteWalk100kBatch(benchmark::State &state) { deleteWalk(state, true); }
void BM_DeleteWalk100kNoBatch(benchmark::State &state) { deleteWalk(state, false); }

// A prize's winners file rebuilt after a ball: the 3,000 old records deleted and
// 3,000 new ones (30 fields) inserted in one batch, written through once.
void BM_WinnersRebuild3000x30(benchmark::State &state)
{
    QTemporaryDir dir;
    DataFolder::init(dir.path());
    ClientDataSet ds(QStringLiteral("TableGanha"));
    ds.setFileName(QStringLiteral("c:ganha1.cds"));
    ds.setIndexFieldNames(QStringLiteral("Cartela"));
    ds.setWriteThrough(true);
    ds.addFieldDef(QStringLiteral("Cartela"), FieldType::String, 8);
    ds.addFieldDef(QStringLiteral("Premio"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("Nome"), FieldType::String, 40);
    ds.addFieldDef(QStringLiteral("Data"), FieldType::Date);
    for (int i = 5; i <= 30; ++i)
        ds.addFieldDef(QStringLiteral("C%1").arg(i), FieldType::String, 10);
    ds.createDataSet();
    QList<int> fields;
    for (int i = 5; i <= 30; ++i)
        fields << ds.fieldIndex(QStringLiteral("C%1").arg(i));
    const QDate today = QDate::currentDate();
    int round = 0;
    const auto rebuild = [&] {
        ++round;
        BatchScope batch(&ds);
        ds.first();
        while (!ds.isEmpty())
            ds.deleteRecord();
        for (int c = 0; c < 3000; ++c) {
            ds.append();
            ds.setFieldValue(0, QStringLiteral("%1-%2").arg(c * 31 % 99999 + 1, 6, 10, QLatin1Char('0')).arg(c % 10));
            ds.setFieldValue(1, 1);
            ds.setFieldValue(2, QStringLiteral("Ganhador %1 rodada %2").arg(c).arg(round));
            ds.setFieldValue(3, today);
            for (int f : fields)
                ds.setFieldValue(f, QStringLiteral("%1:%2").arg(f).arg(c));
            ds.post();
        }
        batch.finish();
    };
    rebuild();
    for (auto _ : state)
        rebuild();
}

// 300,000 records posted into a dataset indexed on an integer, in key order, in
// reverse order, and in a random order (argument 0, 1, 2), inside a batch, in memory.
void BM_Post300kByKeyOrder(benchmark::State &state)
{
    constexpr int kRecords = 300000;
    std::vector<int> keys(kRecords);
    for (int i = 0; i < kRecords; ++i)
        keys[size_t(i)] = state.range(0) == 1 ? kRecords - i : i + 1;
    if (state.range(0) == 2)
        std::shuffle(keys.begin(), keys.end(), std::mt19937(4471));
    for (auto _ : state) {
        ClientDataSet ds;
        ds.addFieldDef(QStringLiteral("Numero"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Nome"), FieldType::String, 10);
        ds.setIndexFieldNames(QStringLiteral("Numero"));
        ds.createDataSet();
        BatchScope batch(&ds);
        for (int key : keys) {
            ds.append();
            ds.setFieldValue(0, key);
            ds.setFieldValue(1, QStringLiteral("registro"));
            ds.post();
        }
        batch.finish();
        if (ds.recordCount() != kRecords || ds.valueAt(0, 0).toInt() != 1)
            state.SkipWithError("records out of order");
    }
}

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;   // small chunks and mapped blocks
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The card sheets table: Numero (5), Digito (2), N1..N60 (2 each), index Numero.
void defineCartelas(ClientDataSet &ds)
{
    ds.setFileName(QStringLiteral("Cartelas.cds"));
    ds.setIndexFieldNames(QStringLiteral("Numero"));
    ds.clearFieldDefs();
    ds.addFieldDef(QStringLiteral("Numero"), FieldType::String, 5);
    ds.addFieldDef(QStringLiteral("Digito"), FieldType::String, 2);
    for (int i = 1; i <= 60; ++i)
        ds.addFieldDef(QStringLiteral("N%1").arg(i), FieldType::String, 2);
}

void fillCartelas(ClientDataSet &ds, const QStringList &numbers)
{
    const int numero = ds.fieldIndex(QStringLiteral("Numero"));
    const int digito = ds.fieldIndex(QStringLiteral("Digito"));
    int cells[60];
    for (int i = 0; i < 60; ++i)
        cells[i] = ds.fieldIndex(QStringLiteral("N%1").arg(i + 1));
    BatchScope batch(&ds);
    for (int card = 1; card <= 99999; ++card) {
        ds.append();
        ds.setFieldValue(numero, QStringLiteral("%1").arg(card, 5, 10, QLatin1Char('0')));
        ds.setFieldValue(digito, numbers[card % 10]);
        for (int i = 0; i < 60; ++i)
            ds.setFieldValue(cells[i], numbers[(card * 7 + i * 13) % 60 + 1]);
        ds.post();
    }
    batch.finish();
}

// The same records a record at a time from their texts (appendTexts), as the emission
// fills the table.
void fillCartelasTexts(ClientDataSet &ds, const QStringList &numbers)
{
    BatchScope batch(&ds);
    ds.reserve(99999);
    std::array<QStringView, 62> texts;
    for (int card = 1; card <= 99999; ++card) {
        const QString numero = QStringLiteral("%1").arg(card, 5, 10, QLatin1Char('0'));
        texts[0] = numero;
        texts[1] = numbers[card % 10];
        for (int i = 0; i < 60; ++i)
            texts[size_t(i) + 2] = numbers[(card * 7 + i * 13) % 60 + 1];
        ds.appendTexts(texts);
    }
    batch.finish();
}

// Fill time; the memory the table holds (heap in use, and resident size, above what
// the process held before) as counters. Argument 0: cell by cell (setFieldValue);
// 1: a record at a time from its texts (appendTexts).
void BM_FillCartelas99999x62(benchmark::State &state)
{
    QTemporaryDir dir;
    DataFolder::init(dir.path());
    QStringList numbers;
    for (int i = 0; i <= 60; ++i)
        numbers << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    double heapMB = 0, residentMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 rssBefore = residentBytes();
        const size_t heapBefore = heapInUse();
        {
            ClientDataSet ds(QStringLiteral("TableCart"));
            defineCartelas(ds);
            ds.createDataSet();
            state.ResumeTiming();
            if (state.range(0) == 0)
                fillCartelas(ds, numbers);
            else
                fillCartelasTexts(ds, numbers);
            state.PauseTiming();
            heapMB = double(qint64(heapInUse()) - qint64(heapBefore)) / 1e6;
            residentMB = double(residentBytes() - rssBefore) / 1e6;
            ds.setFileName(QString());   // nothing to write
        }
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = heapMB;
    state.counters["resident_MB"] = residentMB;
}

void BM_OpenCartelas99999x62(benchmark::State &state)
{
    QTemporaryDir dir;
    DataFolder::init(dir.path());
    QStringList numbers;
    for (int i = 0; i <= 60; ++i)
        numbers << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    {
        ClientDataSet ds(QStringLiteral("TableCart"));
        defineCartelas(ds);
        ds.createDataSet();
        fillCartelas(ds, numbers);
        ds.close();
    }
    state.counters["file_MB"] = double(QFile(dir.filePath(QStringLiteral("Cartelas.cds"))).size()) / 1e6;
    for (auto _ : state) {
        ClientDataSet ds(QStringLiteral("TableCart"));
        ds.setFileName(QStringLiteral("Cartelas.cds"));
        ds.setIndexFieldNames(QStringLiteral("Numero"));
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
}

} // namespace

BENCHMARK(BM_PostWriteThrough)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PostInMemory)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSorteio)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedCardWriteThrough10k)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeleteWalk100kBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteWalk100kNoBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WinnersRebuild3000x30)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Post300kByKeyOrder)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillCartelas99999x62)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenCartelas99999x62)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
