// A screenshot of 8000 x 8000 pixels pasted into a note as a user does, against what decoding it on the
// window's thread would hold the window for, in turn in one loop:
// - the notebook page at the program's first window size, a note open for editing, its notes and the
//   uploaded pictures on a fake journal server on loopback; the clock runs from Ctrl+V in the note's
//   editor until the picture is shown loaded in the note, and the longest the event loop went without a
//   turn meanwhile is taken;
// - the baseline: PictureBytes::read of the same picture at the width the note shows it, on the calling
//   thread.
// Counter longest_turn_over_decode (goal: at most 0.25): the window's longest wait over one decode.
//
// A 5600 x 5600 screenshot of 6 MB copied in another program and pasted into a note, as the clipboard
// of X11 and Wayland offers it (PNG bytes, and a bitmap decoded from them on the thread that asks for it),
// in the same window, against what the paste used to cost the window:
// - the clock runs from Ctrl+V until the picture is shown loaded in the note, and the longest the event
//   loop went without a turn meanwhile is taken;
// - the baseline: the clipboard's bitmap asked for on the window's thread (QMimeData::imageData(), a
//   whole decode of the PNG, the fastest plain Qt way to a bitmap of it).
// Counter longest_turn_over_bitmap (goal: at most 0.25).
#include "core/utils/picture_bytes.h"
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "features/notebook/presentation/widgets/note_editor_panel.h"
#include "shared/rich_text/diary_image_embed_builder.h"
#include "shared/rich_text/diary_image_loader.h"
#include "shared/rich_text/diary_toolbar.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_editor.h"
#include "support/demo/demo_multipart.h"
#include "support/journal_server_fixture.h"
#include "support/large_pictures.h"
#include "support/other_programs_clipboard.h"
#include "support/threads_at_exit.h"
#include "support/work_done.h"

#include "turn_watch.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <mutex>

namespace {

using PasteClock = std::chrono::steady_clock;

constexpr QSize kFirstWindowSize(1280, 720);
constexpr QSize kPastedSize(8000, 8000);
constexpr QSize kCopiedScreenshotSize(5600, 5600);
// Noise in each row that makes the screenshot's PNG about 6 MB, as a real one of that size.
constexpr int kCopiedScreenshotNoise = 352;
constexpr std::chrono::seconds kLongestPaste{120};
const QString kUploadPath = JournalServerFixture::api("/enlightenment/diary/upload-image");
const QString kPicturesPrefix = JournalServerFixture::api("/uploads/");

// Runs the event loop until `done`, woken at least every 50 ms; false when it took too long.
bool runUntil(const std::function<bool()> &done)
{
    QTimer wake;
    wake.start(50);
    const auto deadline = PasteClock::now() + kLongestPaste;
    while (!done()) {
        if (PasteClock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// What the fake journal server was given, served again at the address it answered with. Its handlers
// run on the test's thread, but are guarded all the same.
class PictureStore
{
public:
    QString keep(const QByteArray &bytes, const QString &fileName)
    {
        const std::scoped_lock lock(m_mutex);
        const QString name = QStringLiteral("p%1.%2").arg(m_stored.size() + 1).arg(QFileInfo(fileName).suffix());
        m_stored.insert(name, bytes);
        return name;
    }

    QByteArray find(const QString &name) const
    {
        const std::scoped_lock lock(m_mutex);
        return m_stored.value(name);
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_stored;
};

// The notebook page in a window of the program's first size, one note open for editing.
class EditedNoteWindow
{
public:
    EditedNoteWindow()
    {
        if (!m_fixture.start())
            qFatal("the fake journal server did not start: %s", qPrintable(m_fixture.errorString()));
        FakeJournalServer &server = *m_fixture.server;
        const QString content = QString::fromUtf8(
            QJsonDocument(QJsonArray{QJsonObject{{"insert", "复盘\n"}}}).toJson(QJsonDocument::Compact));
        const QJsonObject note{{"id", 1},
                               {"directoryId", QJsonValue::Null},
                               {"title", "大图"},
                               {"content", content},
                               {"diaryDate", QDate(2026, 12, 1).startOfDay().toMSecsSinceEpoch()},
                               {"dateStr", "2026-12-01"},
                               {"stocks", QJsonArray{}},
                               {"isPinned", 0}};
        server.setReply("GET", JournalServerFixture::api("/enlightenment/diary/list"),
                        FakeReply::envelope(QJsonArray{note}));
        server.setReply("GET", JournalServerFixture::api("/enlightenment/diary/directory/list"),
                        FakeReply::envelope(QJsonArray{}));
        server.setHandler("POST", kUploadPath, [this](const RecordedRequest &request) {
            const auto file = DemoMultipart::file(request);
            return FakeReply::envelope(QStringLiteral("/uploads/") + m_store.keep(file->bytes, file->fileName));
        });
        server.setPrefixHandler("GET", kPicturesPrefix, [this](const RecordedRequest &request) {
            const QByteArray bytes = m_store.find(request.path.mid(kPicturesPrefix.size()));
            return bytes.isEmpty() ? FakeReply::raw(404, "not found", "text/plain")
                                   : FakeReply::raw(200, bytes, "image/png");
        });
        auto *layout = new QVBoxLayout(&m_root);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new EnlightenmentDiaryPage;
        layout->addWidget(page);
        m_root.resize(kFirstWindowSize);
        m_root.show();
        if (!runUntil([this] { return !page->isLoading() && page->diaries().size() == 1; }))
            qFatal("the notebook never loaded its note");
        page->viewDiary(1);
        page->enterEdit();
    }

    // Pastes the bytes as a PNG picture into the note's editor.
    void paste(const QByteArray &bytes)
    {
        auto *data = new QMimeData;
        data->setData("image/png", bytes);
        paste(data);
    }

    // Pastes what the clipboard holds (taking it) into the note's editor.
    void paste(QMimeData *data)
    {
        QGuiApplication::clipboard()->setMimeData(data);
        RichTextEditor *editor = page->editorPanel()->editor();
        editor->setFocus();
        page->controller()->updateSelection(RichTextSelection::collapsed(0));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    }

    // How many of the note's pictures are shown loaded.
    int loadedPictures() const
    {
        DiaryImageEmbedBuilder *builder = DiaryImageEmbedBuilder::of(page->controller()->document());
        int loaded = 0;
        for (const QJsonValue &operation : page->controller()->delta()) {
            const QJsonValue image = operation.toObject().value("insert").toObject().value("image");
            if (image.isString()
                && builder->loader()->picture(image.toString()).status == DiaryImageLoader::Status::Loaded)
                ++loaded;
        }
        return loaded;
    }

    EnlightenmentDiaryPage *page = nullptr;

private:
    JournalServerFixture m_fixture;
    PictureStore m_store;
    QWidget m_root;
};

void BM_PasteLargePictureTurnRatio(benchmark::State &state)
{
    // It talks to the fake journal server as the program does: the run ends with no network thread left.
    ThreadsAtExit::watch();
    const QByteArray picture = LargePictures::png(kPastedSize, QColor(0x33, 0x66, 0x99));
    EditedNoteWindow notebook;
    const QSize shownBounds(DiaryImageLoader::decodeWidth, PictureBytes::anySize.height());
    PasteClock::duration pasting{};
    PasteClock::duration longestTurn{};
    PasteClock::duration decoding{};
    int pasted = 0;
    for (auto _ : state) {
        TurnWatch turns;
        const auto start = PasteClock::now();
        turns.start();
        notebook.paste(picture);
        ++pasted;
        if (!runUntil([&] { return notebook.loadedPictures() == pasted; })) {
            WorkDone::fail(state, "the pasted picture never showed in the note");
            return;
        }
        pasting += PasteClock::now() - start;
        longestTurn = std::max(longestTurn, turns.stop());

        const auto decodeStart = PasteClock::now();
        const std::expected<QImage, PictureBytes::Refusal> decoded = PictureBytes::read(picture, shownBounds);
        decoding += PasteClock::now() - decodeStart;
        if (!decoded) {
            WorkDone::fail(state, "the baseline's picture did not decode");
            return;
        }
    }
    const double iterations = double(state.iterations());
    const double decodeMs = std::chrono::duration<double, std::milli>(decoding).count() / iterations;
    state.counters["longest_turn_over_decode"]
        = std::chrono::duration<double, std::milli>(longestTurn).count() / decodeMs;
    state.counters["longest_turn_ms"] = std::chrono::duration<double, std::milli>(longestTurn).count();
    state.counters["paste_to_shown_ms"] = std::chrono::duration<double, std::milli>(pasting).count() / iterations;
    state.counters["decode_ms"] = decodeMs;
    state.counters["picture_kb"] = double(picture.size()) / 1024;
}

void BM_PasteFromAnotherProgramTurnRatio(benchmark::State &state)
{
    ThreadsAtExit::watch();
    const QByteArray picture
        = LargePictures::png(kCopiedScreenshotSize, QColor(0x33, 0x66, 0x99), kCopiedScreenshotNoise);
    EditedNoteWindow notebook;
    PasteClock::duration longestTurn{};
    PasteClock::duration bitmaps{};
    int pasted = 0;
    for (auto _ : state) {
        TurnWatch turns;
        turns.start();
        notebook.paste(new OtherProgramsClipboard(QStringLiteral("image/png"), picture));
        ++pasted;
        if (!runUntil([&] { return notebook.loadedPictures() == pasted; })) {
            WorkDone::fail(state, "the pasted picture never showed in the note");
            return;
        }
        longestTurn = std::max(longestTurn, turns.stop());

        const OtherProgramsClipboard offered(QStringLiteral("image/png"), picture);
        const auto bitmapStart = PasteClock::now();
        const QImage bitmap = qvariant_cast<QImage>(offered.imageData());
        bitmaps += PasteClock::now() - bitmapStart;
        if (bitmap.size() != kCopiedScreenshotSize) {
            WorkDone::fail(state, "the baseline's bitmap did not decode");
            return;
        }
    }
    const double bitmapMs = std::chrono::duration<double, std::milli>(bitmaps).count() / double(state.iterations());
    const double longestMs = std::chrono::duration<double, std::milli>(longestTurn).count();
    state.counters["longest_turn_over_bitmap"] = longestMs / bitmapMs;
    state.counters["longest_turn_ms"] = longestMs;
    state.counters["bitmap_ms"] = bitmapMs;
    state.counters["picture_kb"] = double(picture.size()) / 1024;
}

} // namespace

BENCHMARK(BM_PasteLargePictureTurnRatio)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PasteFromAnotherProgramTurnRatio)->Unit(benchmark::kMillisecond)->Iterations(3);
