// A note of twelve progressive 7000 x 7000 photos, each at its own address, opened in 悟道笔记 as a user
// does, against a note of one such photo, in turn in one loop:
// - the notebook page at the program's first window size, a fresh one for each opening (its loader reads each
//   address once), its notes and photos on a fake journal server on loopback; the clock runs from the click
//   on the note until every photo of it is shown, and the longest the event loop went without a turn
//   meanwhile is taken. The twelve photos' reads wait for their share of the pictures' memory, about three
//   read at a time.
// - the baseline: the same for the note of one photo, whose read waits for nothing.
// Counter longest_turn_twelve_over_one (goal: at most 4): the window's longest wait while twelve photos are
// read, over its longest while one is. The longest turn is a paint, of two photos in view where the note of
// one has one. Reads that waited for memory on Qt's global pool held the window for as long as the reads
// ahead of them (1.3-1.4 s against 5-6 ms on a quiet machine).
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "shared/rich_text/diary_image_embed_builder.h"
#include "shared/rich_text/diary_image_loader.h"
#include "shared/rich_text/rich_text_controller.h"
#include "support/journal_server_fixture.h"
#include "support/large_pictures.h"
#include "support/threads_at_exit.h"
#include "support/work_done.h"

#include "turn_watch.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace {

using PhotosClock = std::chrono::steady_clock;

constexpr QSize kPhotosWindowSize(1280, 720);
constexpr int kPhotosInTheNote = 12;
constexpr std::chrono::minutes kLongestPhotosRead{5};
const QString kPhotosPrefix = JournalServerFixture::api("/uploads/");

// Runs the event loop until `done`, woken at least every 50 ms; false when it took too long.
bool runPhotosUntil(const std::function<bool()> &done)
{
    QTimer wake;
    wake.start(50);
    const auto deadline = PhotosClock::now() + kLongestPhotosRead;
    while (!done()) {
        if (PhotosClock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QByteArray progressivePhoto()
{
    static const QByteArray bytes = LargePictures::jpegInQuarters(
        QSize(7000, 7000),
        {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200), QColor(220, 220, 60)}, true);
    return bytes;
}

QJsonObject photosNote(qint64 id, const QStringList &addresses)
{
    QJsonArray operations;
    for (const QString &address : addresses)
        operations.append(QJsonObject{{"insert", QJsonObject{{"image", address}}}});
    operations.append(QJsonObject{{"insert", "\n"}});
    return {{"id", id},
            {"directoryId", QJsonValue::Null},
            {"title", QStringLiteral("%1张照片").arg(addresses.size())},
            {"content", QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact))},
            {"diaryDate", QDateTime(QDate(2026, 12, int(id)), QTime(20, 0)).toMSecsSinceEpoch()},
            {"dateStr", QStringLiteral("2026-12-0%1").arg(id)},
            {"stocks", QJsonArray{}},
            {"isPinned", 0}};
}

// The fake journal server with two notes: one of a photo, one of twelve, each photo at its own address.
class PhotosJournal
{
public:
    PhotosJournal()
    {
        if (!m_fixture.start())
            qFatal("the fake journal server did not start: %s", qPrintable(m_fixture.errorString()));
        FakeJournalServer &server = *m_fixture.server;
        QStringList twelve;
        for (int photo = 1; photo <= kPhotosInTheNote; ++photo)
            twelve.append(server.baseOrigin() + kPhotosPrefix + QStringLiteral("p%1.jpg").arg(photo));
        addresses = {{oneNote, twelve.mid(0, 1)}, {twelveNote, twelve}};
        server.setReply("GET", JournalServerFixture::api("/enlightenment/diary/list"),
                        FakeReply::envelope(QJsonArray{photosNote(oneNote, addresses[oneNote]),
                                                       photosNote(twelveNote, addresses[twelveNote])}));
        server.setReply("GET", JournalServerFixture::api("/enlightenment/diary/directory/list"),
                        FakeReply::envelope(QJsonArray{}));
        server.setPrefixHandler("GET", kPhotosPrefix, [](const RecordedRequest &) {
            return FakeReply::raw(200, progressivePhoto(), "image/jpeg");
        });
    }

    static constexpr qint64 oneNote = 1;
    static constexpr qint64 twelveNote = 2;
    QHash<qint64, QStringList> addresses;

private:
    JournalServerFixture m_fixture;
};

// A notebook page of its own in a window of the program's first size; the longest the window went without a
// turn from the click on `note` until every photo of it showed, or none when they never all showed.
std::optional<PhotosClock::duration> longestTurnWhileShowing(const PhotosJournal &journal, qint64 note)
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new EnlightenmentDiaryPage;
    layout->addWidget(page);
    root.resize(kPhotosWindowSize);
    root.show();
    if (!runPhotosUntil([page] { return !page->isLoading() && page->diaries().size() == 2; }))
        return std::nullopt;
    const QStringList addresses = journal.addresses.value(note);
    const auto allShown = [page, &addresses] {
        DiaryImageLoader *loader = DiaryImageEmbedBuilder::of(page->controller()->document())->loader();
        return std::all_of(addresses.begin(), addresses.end(), [loader](const QString &address) {
            return loader->picture(address).status == DiaryImageLoader::Status::Loaded;
        });
    };
    TurnWatch turns;
    turns.start();
    page->viewDiary(note);
    if (!runPhotosUntil(allShown))
        return std::nullopt;
    return turns.stop();
}

void BM_TwelveLargePhotosTurnRatio(benchmark::State &state)
{
    // It talks to the fake journal server as the program does: the run ends with no network thread left.
    ThreadsAtExit::watch();
    progressivePhoto();
    const PhotosJournal journal;
    PhotosClock::duration longestTwelve{};
    PhotosClock::duration longestOne{};
    for (auto _ : state) {
        const std::optional<PhotosClock::duration> twelve
            = longestTurnWhileShowing(journal, PhotosJournal::twelveNote);
        const std::optional<PhotosClock::duration> one
            = longestTurnWhileShowing(journal, PhotosJournal::oneNote);
        if (!twelve || !one) {
            WorkDone::fail(state, "a note's photos never all showed");
            return;
        }
        longestTwelve = std::max(longestTwelve, *twelve);
        longestOne = std::max(longestOne, *one);
    }
    const double twelveMs = std::chrono::duration<double, std::milli>(longestTwelve).count();
    const double oneMs = std::chrono::duration<double, std::milli>(longestOne).count();
    state.counters["longest_turn_twelve_over_one"] = twelveMs / oneMs;
    state.counters["longest_turn_twelve_ms"] = twelveMs;
    state.counters["longest_turn_one_ms"] = oneMs;
    state.counters["photo_kb"] = double(progressivePhoto().size()) / 1024;
}

} // namespace

BENCHMARK(BM_TwelveLargePhotosTurnRatio)->Unit(benchmark::kMillisecond)->Iterations(3);
