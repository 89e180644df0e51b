// What the user waits for when the notebook's list is first shown: the notebook page as it opens (the
// program's first window size, its notes from a fake journal server on loopback, on "日历", which it opens
// on), from a click on "最近更新" to the end of the first paint of the list it shows; against the fastest
// plain Qt way of the same: a click on a button that shows a QListView (rows of one height) over a
// QStringListModel given the same notes' titles then, in a window of the same list size. Both clocks stop at
// the end of the list's first paint after the click that shows its first rows (PaintEndApplication);
// PaintCounter checks that every click painted the list. The program's list may lay its rows out in turns
// after that paint: `recent_whole_ms` tells when every row had its place. Every iteration opens a new
// notebook page and a new plain window, as each opening of the notebook makes its page anew; the notes' load
// is no part of the click (it is over before), and is timed apart (`load_ms`). Counters:
// recent_tab_to_listview, recent_tab_ms, listview_ms, recent_whole_ms, load_ms.
//
// Those clicks come one after the other in one process, so all but the first find the code, the fonts'
// glyphs and the style's caches warm. BM_RecentTabFirstClick times the user's first click after the
// notebook opened, the first of its process: each click runs in a child process of this program set up the
// same for both (the notebook opened with its notes, the plain window beside it, the same clock stop), which
// clicks either "最近更新" or the plain window's button, once. Counters: first_recent_tab_to_listview,
// first_recent_tab_ms, first_listview_ms.
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "features/notebook/presentation/widgets/note_list_panel.h"
#include "support/journal_server_fixture.h"
#include "support/threads_at_exit.h"
#include "support/paint_counter.h"
#include "support/work_done.h"

#include "first_click_child.h"
#include "paint_end_application.h"

#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

using TabClock = std::chrono::steady_clock;

constexpr QSize kNotebookWindowSize(1280, 720);
constexpr std::chrono::seconds kLongestWait{60};

QString tabNoteContent(int index)
{
    static const QStringList sentences{"买入前先写下止损价和理由，跌破止损价时不找借口，先执行再复盘",
                                       "市场永远不会错，观点常常会错；仓位不超过总资产的两成",
                                       "逻辑证伪当天就要卖出，不要等反弹回本"};
    QJsonArray delta;
    for (int line = 0; line < 2; ++line)
        delta.append(
            QJsonObject{{"insert", sentences.at((index + line) % sentences.size()) + QLatin1Char('\n')}});
    return QString::fromUtf8(QJsonDocument(delta).toJson(QJsonDocument::Compact));
}

// The notes as the server sends them: a title, two lines of Delta text, a stock on every third note (two on
// every 21st) and a pin on every fiftieth, three notes a day back from 2026-12-15.
QJsonArray tabNotes(int count)
{
    QJsonArray notes;
    for (int i = 0; i < count; ++i) {
        const QDate day = QDate(2026, 12, 15).addDays(-i / 3);
        QJsonArray stocks;
        if (i % 3 == 0)
            stocks.append(QStringLiteral("600519 贵州茅台"));
        if (i % 7 == 0)
            stocks.append(QStringLiteral("000001 平安银行"));
        notes.append(QJsonObject{{"id", i + 1},
                                 {"directoryId", QJsonValue::Null},
                                 {"title", QStringLiteral("复盘笔记 %1").arg(i + 1)},
                                 {"content", tabNoteContent(i)},
                                 {"diaryDate", day.startOfDay(Qt::UTC).toMSecsSinceEpoch()},
                                 {"dateStr", day.toString(Qt::ISODate)},
                                 {"stocks", stocks},
                                 {"isPinned", i % 50 == 0 ? 1 : 0}});
    }
    return notes;
}

QStringList tabTitles(const QJsonArray &notes)
{
    QStringList titles;
    for (const QJsonValue &note : notes)
        titles.append(note.toObject().value(QStringLiteral("title")).toString());
    return titles;
}

// Runs the event loop until `done`, woken at least every 50 ms; false when it took too long.
bool runTabLoopUntil(const std::function<bool()> &done)
{
    QTimer wake;
    wake.start(50);
    const auto deadline = TabClock::now() + kLongestWait;
    while (!done()) {
        if (TabClock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// What the event loop has to do before a click: the posted layouts and paints, and the deletions asked for.
void settleTab()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether the view shows its first rows: it holds `rows` rows, and the first is laid out in its viewport and
// found there, as its paint finds the rows it draws.
bool showsFirstRows(const QAbstractItemView *view, int rows)
{
    if (view->model()->rowCount() != rows)
        return false;
    const QModelIndex first = view->model()->index(0, 0);
    const QRect place = view->visualRect(first);
    return place.intersects(view->viewport()->rect()) && view->indexAt(place.center()) == first;
}

// Whether every row of the view has its place: the last one is laid out too.
bool laidOutWhole(const QAbstractItemView *view)
{
    const int rows = view->model()->rowCount();
    return rows > 0 && view->visualRect(view->model()->index(rows - 1, 0)).isValid();
}

struct TabTimes
{
    // From the click to the end of the first paint of the list that shows its first rows.
    TabClock::duration firstPaint{};
    // From the click until every row is laid out (a list may lay its rows out in turns after its first
    // paint).
    TabClock::duration wholeList{};
};

// A click on `button` that shows `view`, which then holds `rows` rows; none when they were never painted.
std::optional<TabTimes> clickToFirstPaint(QAbstractButton *button, QAbstractItemView *view, int rows)
{
    std::optional<TabClock::time_point> painted;
    // The clock is read before the look at the rows, which is no part of the paint.
    PaintEndApplication::watch(view->viewport(), [&painted, view, rows] {
        const auto ended = TabClock::now();
        if (!painted && showsFirstRows(view, rows))
            painted = ended;
    });
    const auto start = TabClock::now();
    QTest::mouseClick(button, Qt::LeftButton);
    const bool came = runTabLoopUntil([&painted] { return painted.has_value(); });
    PaintEndApplication::watch(nullptr, {});
    if (!came || !runTabLoopUntil([view] { return laidOutWhole(view); }))
        return std::nullopt;
    return TabTimes{*painted - start, TabClock::now() - start};
}

// A notebook page of the program's first window size, its notes loaded, on "日历".
class OpenedNotebook
{
public:
    explicit OpenedNotebook(int count)
    {
        auto *layout = new QVBoxLayout(&m_root);
        layout->setContentsMargins(0, 0, 0, 0);
        const auto start = TabClock::now();
        page = new EnlightenmentDiaryPage;
        layout->addWidget(page);
        m_root.resize(kNotebookWindowSize);
        m_root.show();
        loaded = QTest::qWaitForWindowExposed(&m_root) && runTabLoopUntil([this, count] {
                     return !page->isLoading() && page->diaries().size() == count;
                 });
        loadTook = TabClock::now() - start;
        settleTab();
    }

    // The switch's segment for "最近更新".
    QPushButton *recentSegment() const
    {
        for (QPushButton *segment :
             page->listPanel()->findChildren<QPushButton *>(QStringLiteral("viewSegment"))) {
            if (segment->property("tabKey").toString() == NoteListPanel::recentTab)
                return segment;
        }
        return nullptr;
    }

    // The size the list is shown at: its view's in the panel's stack, which the list fills.
    QSize listSize() const { return page->listPanel()->findChild<QStackedWidget *>()->size(); }

    QAbstractItemView *recentList() const
    {
        auto *recent = page->listPanel()->findChild<QWidget *>(QStringLiteral("noteRecentView"));
        return recent ? recent->findChild<QAbstractItemView *>(QStringLiteral("noteList")) : nullptr;
    }

    EnlightenmentDiaryPage *page = nullptr;
    bool loaded = false;
    TabClock::duration loadTook{};

private:
    QWidget m_root;
};

// The baseline: a button over a stack whose second page is a plain list view; the click gives the model the
// titles and shows the list.
class PlainTabWindow
{
public:
    PlainTabWindow(const QStringList &titles, QSize listSize) : m_titles(titles)
    {
        auto *layout = new QVBoxLayout(&m_root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(button);
        layout->addWidget(m_stack);
        m_stack->addWidget(new QWidget);
        m_stack->addWidget(list);
        list->setUniformItemSizes(true);
        list->setModel(&m_model);
        QObject::connect(button, &QPushButton::clicked, button, [this] {
            m_model.setStringList(m_titles);
            m_stack->setCurrentWidget(list);
        });
        m_root.resize(listSize.width(), listSize.height() + button->sizeHint().height());
        m_root.show();
        exposed = QTest::qWaitForWindowExposed(&m_root);
        settleTab();
    }

    QPushButton *button = new QPushButton(QStringLiteral("最近更新"));
    QListView *list = new QListView;
    bool exposed = false;

private:
    QStringList m_titles;
    QStringListModel m_model;
    QWidget m_root;
    QStackedWidget *m_stack = new QStackedWidget;
};

// The notebook's notes and (no) folders on the fake journal server.
void serveTabNotes(JournalServerFixture &fixture, const QJsonArray &notes)
{
    fixture.server->setReply("GET", JournalServerFixture::api("/enlightenment/diary/list"),
                             FakeReply::envelope(notes));
    fixture.server->setReply("GET", JournalServerFixture::api("/enlightenment/diary/directory/list"),
                             FakeReply::envelope(QJsonArray{}));
}

void BM_RecentTabClickRatio(benchmark::State &state)
{
    // It talks to the fake journal server as the program does: the run ends with no network thread left.
    ThreadsAtExit::watch();
    const int count = int(state.range(0));
    const QJsonArray notes = tabNotes(count);
    const QStringList titles = tabTitles(notes);
    JournalServerFixture fixture;
    if (!fixture.start()) {
        WorkDone::fail(state, "the fake journal server did not start");
        return;
    }
    serveTabNotes(fixture, notes);
    TabClock::duration program{};
    TabClock::duration programWhole{};
    TabClock::duration plain{};
    TabClock::duration loads{};
    int clicks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto notebook = std::make_unique<OpenedNotebook>(count);
        QAbstractItemView *recent = notebook->recentList();
        QPushButton *segment = notebook->recentSegment();
        if (!notebook->loaded || !recent || !segment) {
            WorkDone::fail(state, "the notebook did not open with its notes");
            return;
        }
        PlainTabWindow baseline(titles, notebook->listSize());
        if (!baseline.exposed) {
            WorkDone::fail(state, "the plain window was never shown");
            return;
        }
        PaintCounter programPaints(recent->viewport());
        PaintCounter plainPaints(baseline.list->viewport());
        // The two take turns going first.
        std::optional<TabTimes> recentTook;
        std::optional<TabTimes> plainTook;
        if (clicks % 2 == 0) {
            recentTook = clickToFirstPaint(segment, recent, count);
            plainTook = clickToFirstPaint(baseline.button, baseline.list, count);
        } else {
            plainTook = clickToFirstPaint(baseline.button, baseline.list, count);
            recentTook = clickToFirstPaint(segment, recent, count);
        }
        if (!recentTook || !plainTook) {
            WorkDone::fail(state, "a list never painted its rows after its click");
            return;
        }
        if (!programPaints.paintedAtLeast(state, 1) || !plainPaints.paintedAtLeast(state, 1))
            return;
        program += recentTook->firstPaint;
        programWhole += recentTook->wholeList;
        plain += plainTook->firstPaint;
        loads += notebook->loadTook;
        ++clicks;
        notebook.reset();
        settleTab();
        state.ResumeTiming();
    }
    const auto ms = [clicks](TabClock::duration spent) {
        return std::chrono::duration<double, std::milli>(spent).count() / clicks;
    };
    state.counters["recent_tab_to_listview"] = ms(program) / ms(plain);
    state.counters["recent_tab_ms"] = ms(program);
    state.counters["recent_whole_ms"] = ms(programWhole);
    state.counters["listview_ms"] = ms(plain);
    state.counters["load_ms"] = ms(loads);
}

constexpr char kRecentClick[] = "recent";
constexpr char kPlainClick[] = "plain";
const QString kFirstClickLine = QStringLiteral("first_click_ms=");

// The child's run: "recent:N" clicks "最近更新" of a notebook of N notes, "plain:N" the plain window's
// button, and prints the milliseconds to the end of the list's first paint. Both open the same windows first.
int runFirstClickChild(const QString &spec)
{
    ThreadsAtExit::watch();
    const QString which = spec.section(QLatin1Char(':'), 0, 0);
    const int count = spec.section(QLatin1Char(':'), 1, 1).toInt();
    const QJsonArray notes = tabNotes(count);
    JournalServerFixture fixture;
    if (count <= 0 || !fixture.start()) {
        std::fprintf(stderr, "no notes, or the fake journal server did not start\n");
        return 1;
    }
    serveTabNotes(fixture, notes);
    OpenedNotebook notebook(count);
    QAbstractItemView *recent = notebook.recentList();
    QPushButton *segment = notebook.recentSegment();
    PlainTabWindow baseline(tabTitles(notes), notebook.listSize());
    if (!notebook.loaded || !recent || !segment || !baseline.exposed) {
        std::fprintf(stderr, "the notebook or the plain window did not open\n");
        return 1;
    }
    const bool clicksRecent = which == QLatin1String(kRecentClick);
    QAbstractItemView *list = clicksRecent ? recent : static_cast<QAbstractItemView *>(baseline.list);
    PaintCounter paints(list->viewport());
    const std::optional<TabTimes> took
        = clickToFirstPaint(clicksRecent ? segment : baseline.button, list, count);
    if (!took || paints.paints() < 1) {
        std::fprintf(stderr, "the list never painted its rows after the click\n");
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(took->firstPaint).count();
    std::printf("%s%.3f\n", qPrintable(kFirstClickLine), ms);
    std::fflush(stdout);
    return 0;
}

const bool kFirstClickChildRegistered = (FirstClickChild::run() = &runFirstClickChild, true);

// One first click of a child process of this program; none when the child failed.
std::optional<double> firstClickInChild(const char *which, int count)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FirstClickChild::variable),
                       QStringLiteral("%1:%2").arg(QLatin1String(which)).arg(count));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    const int limitMs = int(std::chrono::milliseconds(2 * kLongestWait).count());
    if (!child.waitForFinished(limitMs) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return std::nullopt;
    }
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(kFirstClickLine))
            return line.mid(kFirstClickLine.size()).toDouble();
    }
    return std::nullopt;
}

void BM_RecentTabFirstClick(benchmark::State &state)
{
    const int count = int(state.range(0));
    double recent = 0;
    double plain = 0;
    int runs = 0;
    for (auto _ : state) {
        // The two take turns going first, as the machine's load may change between them.
        const bool recentFirst = runs % 2 == 0;
        const std::optional<double> first = firstClickInChild(recentFirst ? kRecentClick : kPlainClick, count);
        const std::optional<double> second = firstClickInChild(recentFirst ? kPlainClick : kRecentClick, count);
        if (!first || !second) {
            WorkDone::fail(state, "a child process did not time its first click");
            return;
        }
        recent += recentFirst ? *first : *second;
        plain += recentFirst ? *second : *first;
        ++runs;
    }
    state.counters["first_recent_tab_ms"] = recent / runs;
    state.counters["first_listview_ms"] = plain / runs;
    state.counters["first_recent_tab_to_listview"] = recent / plain;
}

} // namespace

BENCHMARK(BM_RecentTabFirstClick)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_RecentTabClickRatio)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(15);
