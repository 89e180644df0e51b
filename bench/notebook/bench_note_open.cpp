// Opening a 7 MB note as a user does, against the fastest plain Qt way of showing its text, in turn in
// one loop:
// - the notebook page at the program's first window size, its notes (100 small ones and the 7 MB one)
//   from a fake journal server on loopback; the clock runs from a click on the big note's row in
//   "最近更新" to the end of the first paint of the reader's body showing that note;
// - the baseline: QTextEdit::setPlainText of the note's plain text into a plain QTextEdit of the body's
//   size, to the end of its first paint.
// Counter open_big_over_plain (goal: at most 1.2); whole_ms tells when the whole note is in the reader's
// document (it may go on filling after the first paint), and longest_turn_ms the longest the event loop
// went without a turn from the click until then: how long the window may have kept input waiting.
// Between the two, a click on a small note stops what is left of the big note's loading, and the
// baseline's text is cleared, so that neither runs into the other's time.
#include "features/notebook/presentation/note_content.h"
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "features/notebook/presentation/widgets/note_list_panel.h"
#include "features/notebook/presentation/widgets/note_reader_panel.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_editor.h"
#include "support/journal_server_fixture.h"
#include "support/threads_at_exit.h"
#include "support/note_list_probe.h"
#include "support/work_done.h"

#include "paint_end_application.h"
#include "turn_watch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace {

using OpenClock = std::chrono::steady_clock;

constexpr QSize kFirstWindowSize(1280, 720);
constexpr qint64 kOpenedNoteBytes = 7 * 1024 * 1024;
constexpr int kSmallNoteCount = 100;
constexpr qint64 kBigNoteId = 1;
constexpr qint64 kSmallNoteId = 2;
constexpr std::chrono::seconds kLongestOpen{120};

QJsonObject noteJson(qint64 id, const QString &title, const QString &content, bool pinned)
{
    const QDate day = QDate(2026, 12, 15).addDays(-id);
    return QJsonObject{{"id", id},
                       {"directoryId", QJsonValue::Null},
                       {"title", title},
                       {"content", content},
                       {"diaryDate", day.startOfDay().toMSecsSinceEpoch()},
                       {"dateStr", day.toString(Qt::ISODate)},
                       {"stocks", QJsonArray{}},
                       {"isPinned", pinned ? 1 : 0}};
}

QString deltaText(const QJsonArray &operations)
{
    return QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
}

// 7 MB of Delta text as a long pasted report reads: one line of Chinese text after the other.
QString bigNoteContent()
{
    const QString line = QStringLiteral("这是一份很长的研究报告，逐段摘录了公司的年报、季报和调研纪要。\n");
    const qint64 lineBytes = line.toUtf8().size() + 14;
    QJsonArray delta;
    for (qint64 bytes = 0; bytes < kOpenedNoteBytes; bytes += lineBytes)
        delta.append(QJsonObject{{"insert", line}});
    return deltaText(delta);
}

QJsonArray notebookNotes(const QString &bigContent)
{
    QJsonArray notes{noteJson(kBigNoteId, QStringLiteral("年报摘录"), bigContent, true)};
    for (int i = 0; i < kSmallNoteCount; ++i) {
        const QString content = deltaText({QJsonObject{{"insert", QStringLiteral("跌破止损价先执行再复盘 %1\n").arg(i)}}});
        notes.append(noteJson(kSmallNoteId + i, QStringLiteral("复盘笔记 %1").arg(i + 1), content, false));
    }
    return notes;
}

// Runs the event loop until `done`, woken at least every 50 ms; false when it took too long.
bool runUntil(const std::function<bool()> &done)
{
    QTimer wake;
    wake.start(50);
    const auto deadline = OpenClock::now() + kLongestOpen;
    while (!done()) {
        if (OpenClock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Both clocks stop here: the end of the first paint of `viewport` after the start for which
// `showsTheText` holds.
class FirstPaint
{
public:
    FirstPaint() = default;
    FirstPaint(const FirstPaint &) = delete;
    FirstPaint &operator=(const FirstPaint &) = delete;
    ~FirstPaint() { PaintEndApplication::watch(nullptr, {}); }

    void start(QWidget *viewport, std::function<bool()> showsTheText)
    {
        m_end.reset();
        m_start = OpenClock::now();
        PaintEndApplication::watch(viewport, [this, showsTheText = std::move(showsTheText)] {
            if (!m_end && showsTheText())
                m_end = OpenClock::now();
        });
    }

    bool wait() { return runUntil([this] { return m_end.has_value(); }); }
    OpenClock::duration took() const { return *m_end - m_start; }
    OpenClock::time_point started() const { return m_start; }

private:
    OpenClock::time_point m_start;
    std::optional<OpenClock::time_point> m_end;
};

// The notebook page in a window of the program's first size, its notes loaded from the fake server.
class NotebookWindow
{
public:
    explicit NotebookWindow(const QJsonArray &notes)
    {
        if (!m_fixture.start())
            qFatal("the fake journal server did not start: %s", qPrintable(m_fixture.errorString()));
        m_fixture.server->setReply("GET", JournalServerFixture::api("/enlightenment/diary/list"),
                                   FakeReply::envelope(notes));
        m_fixture.server->setReply("GET", JournalServerFixture::api("/enlightenment/diary/directory/list"),
                                   FakeReply::envelope(QJsonArray{}));
        auto *layout = new QVBoxLayout(&m_root);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new EnlightenmentDiaryPage;
        layout->addWidget(page);
        page->listPanel()->switchTab(NoteListPanel::recentTab);
        m_root.resize(kFirstWindowSize);
        m_root.show();
        if (!runUntil([this] { return !page->isLoading() && page->diaries().size() == kSmallNoteCount + 1; }))
            qFatal("the notebook never loaded its notes");
    }

    // Clicks the note's row and gives whether the click reached it.
    bool click(qint64 id) { return NoteListProbe::clickNote(page, id); }

    // The note is the one shown, and its document holds `characters` at least.
    bool shows(qint64 id, int characters = 2) const
    {
        const RichTextController *controller = page->controller();
        return page->selectedId() == id && controller && controller->document()->characterCount() >= characters
               && body()->document() == controller->document();
    }

    RichTextEditor *body() const { return page->readerPanel()->body(); }

    EnlightenmentDiaryPage *page = nullptr;

private:
    JournalServerFixture m_fixture;
    QWidget m_root;
};

// The baseline: a plain QTextEdit of the reader body's size.
struct PlainTextWindow
{
    explicit PlainTextWindow(QSize size)
    {
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(edit);
        root.resize(size);
        root.show();
    }

    QWidget root;
    QTextEdit *edit = new QTextEdit;
};

void BM_OpenBigNoteRatio(benchmark::State &state)
{
    // It talks to the fake journal server as the program does: the run ends with no network thread left.
    ThreadsAtExit::watch();
    const QString content = bigNoteContent();
    const QString plain = NoteContent::plainText(content);
    RichTextController whole;
    NoteContent::load(&whole, content);
    const int wholeCharacters = whole.document()->characterCount();
    NotebookWindow notebook(notebookNotes(content));
    if (!notebook.click(kSmallNoteId) || !runUntil([&] { return notebook.shows(kSmallNoteId); })) {
        WorkDone::fail(state, "the small note did not open");
        return;
    }
    PlainTextWindow baseline(notebook.body()->size());
    FirstPaint paint;
    OpenClock::duration opening{};
    OpenClock::duration plainText{};
    OpenClock::duration filling{};
    OpenClock::duration longestTurn{};
    TurnWatch turns;
    for (auto _ : state) {
        paint.start(notebook.body()->viewport(), [&] { return notebook.shows(kBigNoteId); });
        turns.start();
        if (!notebook.click(kBigNoteId) || !paint.wait()) {
            WorkDone::fail(state, "the big note was never painted");
            return;
        }
        opening += paint.took();
        if (!runUntil([&] { return notebook.shows(kBigNoteId, wholeCharacters); })) {
            WorkDone::fail(state, "the big note never came in whole");
            return;
        }
        filling += OpenClock::now() - paint.started();
        longestTurn = std::max(longestTurn, turns.stop());
        if (!notebook.click(kSmallNoteId) || !runUntil([&] { return notebook.shows(kSmallNoteId); })) {
            WorkDone::fail(state, "the small note did not open again");
            return;
        }

        paint.start(baseline.edit->viewport(), [&] { return !baseline.edit->document()->isEmpty(); });
        baseline.edit->setPlainText(plain);
        if (!paint.wait()) {
            WorkDone::fail(state, "the plain text was never painted");
            return;
        }
        plainText += paint.took();
        baseline.edit->clear();
    }
    const double iterations = double(state.iterations());
    state.counters["open_big_over_plain"] = std::chrono::duration<double>(opening).count()
                                            / std::chrono::duration<double>(plainText).count();
    state.counters["open_ms"] = std::chrono::duration<double, std::milli>(opening).count() / iterations;
    state.counters["whole_ms"] = std::chrono::duration<double, std::milli>(filling).count() / iterations;
    state.counters["longest_turn_ms"] = std::chrono::duration<double, std::milli>(longestTurn).count();
    state.counters["plain_ms"] = std::chrono::duration<double, std::milli>(plainText).count() / iterations;
    state.counters["note_mb"] = double(content.toUtf8().size()) / (1024 * 1024);
}

} // namespace

BENCHMARK(BM_OpenBigNoteRatio)->Unit(benchmark::kMillisecond)->Iterations(5);
