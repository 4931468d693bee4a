#pragma once
// The main block of a benchmark program that needs a Qt application: offscreen
// unless a platform is named, the set-up step (fonts, card table) once, then the
// benchmarks the command line selects.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

inline int runBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
