// The notebook's note lists, offscreen, given notes while shown:
// - the cost per note of a delivery to "最近更新" at 2,000 notes over that at 100, each delivery followed by
//   the layouts and paint it causes (growth_per_note: 1 or less is linear);
// - a click on a note at 2,000 notes, the panel answering as the notebook page does (the same notes
//   again with the clicked one selected) and painting; counters click_ms and click_frames (16 ms each);
// - the first paint of 2,000 notes with one 7 MB note among them against one with a small note in its
//   place; counter big_to_small.
// Every iteration alternates two lists that differ in every title, so that each one paints anew; a
// run in which a list painted nothing is an error. What the user waits for when the list is first shown,
// from the click on its tab, is in bench_recent_tab.cpp.
#include "app_simple/models/enlightenment_diary.h"
#include "features/notebook/presentation/widgets/note_list_panel.h"
#include "support/paint_counter.h"
#include "support/work_done.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <optional>
#include <utility>

namespace {

using BenchClock = std::chrono::steady_clock;

constexpr QSize kWindowSize(360, 900);
constexpr qint64 kBigNoteBytes = 7 * 1024 * 1024;

double seconds(BenchClock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

QString deltaOf(const QStringList &lines)
{
    QJsonArray delta;
    for (const QString &line : lines)
        delta.append(QJsonObject{{"insert", line + QLatin1Char('\n')}});
    return QString::fromUtf8(QJsonDocument(delta).toJson(QJsonDocument::Compact));
}

// A note as the server sends it: a title, a few lines of Delta text, a stock on every third note and a
// pin on every fiftieth; `variant` changes every id and title, so that the two lists of a benchmark are
// different notes.
EnlightenmentDiary noteAt(int index, int variant)
{
    static const QStringList sentences{"买入前先写下止损价和理由，跌破止损价时不找借口，先执行再复盘",
                                       "市场永远不会错，观点常常会错；仓位不超过总资产的两成",
                                       "逻辑证伪当天就要卖出，不要等反弹回本"};
    EnlightenmentDiary note;
    note.id = variant * 100000 + index + 1;
    note.title = QStringLiteral("复盘笔记 %1-%2").arg(index + 1).arg(variant);
    note.content = deltaOf({sentences.at(index % sentences.size()), sentences.at((index + 1) % sentences.size())});
    const QDate day = QDate(2026, 12, 15).addDays(-index / 3);
    note.dateStr = day.toString(Qt::ISODate);
    note.diaryDate = day.startOfDay(Qt::UTC).toMSecsSinceEpoch();
    if (index % 3 == 0)
        note.stocks = {QStringLiteral("600519 贵州茅台")};
    if (index % 7 == 0)
        note.stocks.append(QStringLiteral("000001 平安银行"));
    note.isPinned = index % 50 == 0;
    return note;
}

QList<EnlightenmentDiary> notes(int count, int variant)
{
    QList<EnlightenmentDiary> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(noteAt(i, variant));
    return list;
}

// The first note (pinned, so at the top of "最近更新") made 7 MB long: lines of text, as a long
// pasted report reads.
QList<EnlightenmentDiary> withBigNote(QList<EnlightenmentDiary> list)
{
    QStringList lines;
    const QString line = QStringLiteral("这是一份很长的研究报告，逐段摘录了公司的年报、季报和调研纪要。");
    const qint64 lineBytes = line.toUtf8().size() + 20;
    for (qint64 bytes = 0; bytes < kBigNoteBytes; bytes += lineBytes)
        lines.append(line);
    list[0].content = deltaOf(lines);
    return list;
}

// A shown top-level window of the list's size holding `content`.
struct Window
{
    explicit Window(QWidget *content)
    {
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        root.resize(kWindowSize);
        root.show();
        if (!QTest::qWaitForWindowExposed(&root))
            qFatal("the window was never exposed");
        settle();
    }

    // What the event loop does next: the posted layouts, the views' delayed layouts (timers of no
    // delay) and the paint of what changed, then the deletions that were asked for.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget root;
};

// The notebook's list panel on "最近更新", its viewport's paints counted.
struct RecentList
{
    RecentList() : panel(new NoteListPanel), window(panel)
    {
        panel->switchTab(NoteListPanel::recentTab);
        Window::settle();
        view = panel->findChild<QWidget *>(QStringLiteral("noteRecentView"))
                   ->findChild<QAbstractItemView *>(QStringLiteral("noteList"));
        paints.watch(view ? view->viewport() : static_cast<QWidget *>(panel));
    }

    BenchClock::duration show(const QList<EnlightenmentDiary> &list, std::optional<qint64> selected = {})
    {
        const auto start = BenchClock::now();
        panel->setNotes(list, selected);
        Window::settle();
        return BenchClock::now() - start;
    }

    NoteListPanel *panel;
    Window window;
    QAbstractItemView *view = nullptr;
    PaintCounter paints;
};

using NoteLists = std::array<QList<EnlightenmentDiary>, 2>;

// After a loop of deliveries: the list holds a row for each of the `notes` it was given last, and painted
// for every delivery.
bool showedEveryNote(benchmark::State &state, const RecentList &list, qsizetype notes, int deliveries)
{
    return WorkDone::require(state, list.view && list.view->model()->rowCount() >= notes,
                             "a list does not hold the notes it was given")
           && list.paints.paintedAtLeast(state, deliveries);
}

// Two panels, each given its two lists in turn, one after the other within each iteration: the time
// each panel took; none when a panel did not show its notes.
std::optional<std::pair<BenchClock::duration, BenchClock::duration>>
showInTurn(benchmark::State &state, const NoteLists &first, const NoteLists &second)
{
    RecentList firstList;
    RecentList secondList;
    std::pair<BenchClock::duration, BenchClock::duration> spent{};
    int turn = 0;
    for (auto _ : state) {
        spent.first += firstList.show(first.at(turn));
        spent.second += secondList.show(second.at(turn));
        turn = 1 - turn;
    }
    const int deliveries = int(state.iterations());
    if (!showedEveryNote(state, firstList, first.at(0).size(), deliveries)
        || !showedEveryNote(state, secondList, second.at(0).size(), deliveries))
        return std::nullopt;
    return spent;
}

// The cost per note of a first paint at 2,000 notes over that at 100, both in one loop: a linear
// list keeps it at 1 or below (the fixed cost of a paint spreads over more notes).
void BM_RecentGrowth(benchmark::State &state)
{
    const auto spent = showInTurn(state, {notes(100, 0), notes(100, 1)}, {notes(2000, 0), notes(2000, 1)});
    if (!spent)
        return;
    const auto [small, large] = *spent;
    state.counters["growth_per_note"] = (seconds(large) / 2000) / (seconds(small) / 100);
}

// A click on a note of 2,000 (two notes in turn): the panel is given the same notes with the clicked
// one selected, as the notebook page answers a choice, and paints the change.
void BM_ClickNote(benchmark::State &state)
{
    const QList<EnlightenmentDiary> list = state.range(0) ? withBigNote(notes(2000, 0)) : notes(2000, 0);
    RecentList recent;
    recent.show(list);
    if (!WorkDone::require(state, recent.view != nullptr, "the panel has no list view"))
        return;
    int chosen = 0;
    QObject::connect(recent.panel, &NoteListPanel::noteChosen, recent.panel, [&](qint64 id) {
        ++chosen;
        recent.panel->setNotes(list, id);
    });
    const std::array rows{1, 3};
    const int paintsBefore = recent.paints.paints();
    int turn = 0;
    int clicks = 0;
    BenchClock::duration spent{};
    for (auto _ : state) {
        const QRect rect = recent.view->visualRect(recent.view->model()->index(rows.at(turn), 0));
        const auto start = BenchClock::now();
        QTest::mouseClick(recent.view->viewport(), Qt::LeftButton, {}, rect.center());
        Window::settle();
        spent += BenchClock::now() - start;
        turn = 1 - turn;
        ++clicks;
    }
    if (!WorkDone::require(state, chosen == clicks, "a click did not choose its note")
        || !recent.paints.paintedAtLeast(state, clicks, paintsBefore))
        return;
    state.counters["click_ms"] = seconds(spent) * 1000 / clicks;
    state.counters["click_frames"] = seconds(spent) * 1000 / clicks / 16;
}

// First paint of 2,000 notes of which one is 7 MB long, against the same list with a small note in
// its place, in turn.
void BM_BigNoteRatio(benchmark::State &state)
{
    const NoteLists small{notes(2000, 0), notes(2000, 1)};
    const NoteLists big{withBigNote(small[0]), withBigNote(small[1])};
    const auto spent = showInTurn(state, small, big);
    if (!spent)
        return;
    const auto [smallTime, bigTime] = *spent;
    state.counters["big_to_small"] = seconds(bigTime) / seconds(smallTime);
    state.counters["big_note_mb"] = double(big[0].first().content.toUtf8().size()) / (1024 * 1024);
}

} // namespace

BENCHMARK(BM_RecentGrowth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickNote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigNoteRatio)->Unit(benchmark::kMillisecond);
