#pragma once

#include <QColor>
#include <QImage>

#include <benchmark/benchmark.h>

#include <string>

// A benchmark's figure is worth only the work it timed. A fixture that no longer reaches the code it times
// (a list handed to a call that only reorders what is there, a store that is not open, a view that never
// painted) gives a fast figure of nothing, and a ratio of it looks like a gain. So every benchmark checks that
// its subject did the work (the rows were read, the view holds them and painted, the image was drawn on) and
// a run that did not is reported as an error in place of its figures; the program then ends with status 1
// (runBenchmarks), so that a script that runs it stops too.
namespace WorkDone {

inline bool &anyFailed()
{
    static bool failed = false;
    return failed;
}

// Marks the run failed with `why`; false, for a caller that returns at once.
inline bool fail(benchmark::State &state, const std::string &why)
{
    anyFailed() = true;
    state.SkipWithError(why.c_str());
    return false;
}

// True when `done`; otherwise the run is marked failed with `why`.
inline bool require(benchmark::State &state, bool done, const std::string &why)
{
    return done || fail(state, why);
}

// Whether anything was drawn on `image` over its `ground`.
inline bool drawnOn(const QImage &image, const QColor &ground)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb plain = ground.rgba();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != plain)
                return true;
        }
    }
    return false;
}

// Runs the benchmarks the command line asks for, as a benchmark program's main does, and gives what the
// program returns: 1 for an argument it does not know, or when a run did not do its work.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return anyFailed() ? 1 : 0;
}

} // namespace WorkDone
