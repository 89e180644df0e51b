// What the list screens cost the window's thread when they show the dearest reply each accepts: every case
// of the account screens and of the other list screens serves its reply on the fake journal server, opens
// its screen as the user does and waits until the screen shows what it was sent, while a watch measures the
// longest the window's thread was held; a case whose screen never showed what it was sent, or whose list
// was not brought to its last record, ends the run with an error (WorkDone). The fake server answers from a thread of its own (ServingThread),
// as a real one answers from another machine: its TLS and its writing of replies of tens of megabytes are
// not the program's, so the holds count only the program. Counters: each case's hold, `<name>_hold_ms`, and
// the longest of them all, `screen_longest_hold_ms`; for a list that the case also brings to its last
// record (driveToLastRow), the longest hold meanwhile, `<name>_to_last_row_hold_ms`, and the longest of
// those, `screen_to_last_row_hold_ms`. VORNIC_SCREEN_CASES, a regular expression, runs only
// the cases whose names it matches.
#include "screen_hold_case.h"
#include "window_thread_watch.h"
#include "support/journal_server_fixture.h"
#include "support/serving_thread.h"
#include "support/threads_at_exit.h"
#include "support/work_done.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The holds of the case that runs, while the harness watches it.
struct WatchedCase
{
    WindowThreadWatch &watch;
    double opening = 0;
    double toLastRow = -1;
};

WatchedCase *watchedCase = nullptr;

// What a case left to be deleted goes before the next one starts, outside the watch, and the memory it
// freed goes back to the system. glibc keeps freed memory resident in the middle of the heap, and a later
// case paid for the earlier ones' on the window's thread: after a case that had made 3.5 GB of rows and
// dropped them, a trim in the next case (it holds the heap while it gives every free page back) held the
// thread for hundreds of milliseconds, and the case's memory stayed resident for the rest of the run.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void BM_ScreenHolds(benchmark::State &state)
{
    // The cases talk to the server as the program does, so the run ends as a test program does: with no
    // network thread left once the application object has gone.
    ThreadsAtExit::watch();
    JournalServerFixture fixture;
    if (!fixture.start()) {
        WorkDone::fail(state, fixture.errorString().toStdString());
        return;
    }
    const ServingThread serving(*fixture.server);
    std::vector<ScreenHoldCase> cases;
    const QRegularExpression chosen(qEnvironmentVariable("VORNIC_SCREEN_CASES"));
    const auto take = [&cases, &chosen](std::vector<ScreenHoldCase> more) {
        for (ScreenHoldCase &screen : more) {
            if (chosen.match(QString::fromStdString(screen.name)).hasMatch())
                cases.push_back(std::move(screen));
        }
    };
    take(accountScreenHoldCases());
    take(listScreenHoldCases());
    // Once unwatched: a run's first request sets up its connection and loads what Qt loads once, which
    // the program has done long before its first list screen.
    if (!cases.empty()) {
        try {
            cases.front().run(*fixture.server);
        } catch (const std::exception &error) {
            WorkDone::fail(state, cases.front().name + ": " + error.what());
            return;
        }
        settle();
    }
    WindowThreadWatch watch;
    std::map<std::string, double> holds;
    std::map<std::string, double> toLastRow;
    for (auto _ : state) {
        for (const ScreenHoldCase &screen : cases) {
            fixture.server->clearRoutes();
            fixture.server->clearRequests();
            settle();
            WatchedCase watched{watch};
            watchedCase = &watched;
            watch.start();
            try {
                screen.run(*fixture.server);
            } catch (const std::exception &error) {
                watch.stop();
                watchedCase = nullptr;
                WorkDone::fail(state, screen.name + ": " + error.what());
                return;
            }
            watchedCase = nullptr;
            holds[screen.name] = std::max({holds[screen.name], watched.opening, watch.stop()});
            if (watched.toLastRow >= 0)
                toLastRow[screen.name] = std::max(toLastRow[screen.name], watched.toLastRow);
            settle();
        }
    }
    double longest = 0;
    for (const auto &[name, hold] : holds) {
        state.counters[name + "_hold_ms"] = hold;
        longest = std::max(longest, hold);
    }
    state.counters["screen_longest_hold_ms"] = longest;
    double longestToLastRow = 0;
    for (const auto &[name, hold] : toLastRow) {
        state.counters[name + "_to_last_row_hold_ms"] = hold;
        longestToLastRow = std::max(longestToLastRow, hold);
    }
    if (!toLastRow.empty())
        state.counters["screen_to_last_row_hold_ms"] = longestToLastRow;
}

} // namespace

void driveToLastRow(const std::function<void()> &drive)
{
    if (!watchedCase) {
        drive();
        return;
    }
    watchedCase->opening = std::max(watchedCase->opening, watchedCase->watch.stop());
    watchedCase->watch.start();
    drive();
    watchedCase->toLastRow = std::max(watchedCase->toLastRow, watchedCase->watch.stop());
    // What the case does after (closing its screen) counts with its opening, as before.
    watchedCase->watch.start();
}

void scrollUntil(QAbstractScrollArea *area, const std::function<bool()> &reached)
{
    QScrollBar *bar = area->verticalScrollBar();
    const auto atTheEnd = [bar, &reached] {
        bar->setValue(bar->maximum());
        return reached();
    };
    if (!QTest::qWaitFor(atTheEnd, 600000))
        throw std::runtime_error("a list was not brought to its last record");
}

BENCHMARK(BM_ScreenHolds)->Unit(benchmark::kMillisecond)->Iterations(1);
