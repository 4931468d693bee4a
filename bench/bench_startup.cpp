// Start-up to the main window shown, with the data files present: the data module,
// the nine windows (the draw window's creation fills the card series table), the main
// window's first paint.
#include "BenchMain.h"
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "platform/DataFolder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_StartUpToMainWindow(benchmark::State &state)
{
    QTemporaryDir folder;
    kvr::DataFolder::init(folder.path());
    // The first run builds the files; every measured run finds them.
    IniciaAplicacao();
    EncerraAplicacao();

    for (auto _ : state) {
        IniciaAplicacao();
        FormMenu->show();
        QApplication::processEvents();
        state.PauseTiming();
        EncerraAplicacao();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
