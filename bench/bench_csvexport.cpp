// Exporting every card, 1 to 99999, six to a line, to CARTGRAF.CSV.
// Target: under 300 ms.
#include "cards/UnitCart.h"
#include "core/CsvExport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_ExportaTodasSeisPorLinha(benchmark::State &state)
{
    // The card table is filled once, before the timed loop, so each iteration times only the
    // export.
    CarregaTodasCartelas();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CARTGRAF.CSV"));
    for (auto _ : state) {
        // The range and cards per line go in as text: cards 1 to 99999, six to a line.
        const CsvExportOutcome r = ExportaCartgraf(QStringLiteral("1"), QStringLiteral("99999"), QStringLiteral("6"), path);
        if (r.kind != CsvExportOutcome::Written) {
            // A refused export ends the benchmark with its message instead of timing files never
            // written.
            state.SkipWithError(r.message.toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_ExportaTodasSeisPorLinha)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
