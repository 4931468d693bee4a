// Filling the card series table at start-up: the hundred loaders, 99,999 entries.
// Target: under 20 ms.
#include "cards/UnitCart.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

static void BM_CarregaTodasCartelas(benchmark::State &state)
{
    for (auto _ : state) {
        CarregaTodasCartelas();
        benchmark::DoNotOptimize(TabelaCartelas[kUltimaCartela - 1].Length);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kUltimaCartela * std::int64_t(sizeof(DezenasCartela)));
}
BENCHMARK(BM_CarregaTodasCartelas)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The first fill is the one the program pays at start-up: the table's pages
    // and the constant data are touched for the first time.
    const auto inicio = std::chrono::steady_clock::now();
    CarregaTodasCartelas();
    const auto fim = std::chrono::steady_clock::now();
    std::printf("first fill (cold): %.2f ms\n", std::chrono::duration<double, std::milli>(fim - inicio).count());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
