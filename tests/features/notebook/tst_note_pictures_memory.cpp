#include "app_simple/services/api_service.h"
#include "core/utils/picture_bytes.h"
#include "core/utils/picture_memory.h"
#include "core/utils/worker_pools.h"
#include "features/notebook/presentation/widgets/note_reader_panel.h"
#include "shared/rich_text/rich_text_editor.h"
#include "support/memory_hold.h"
#include "support/test_main.h"

#include "note_pictures_rig.h"

#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <optional>

// A note's pictures and the memory all picture reads share (PictureMemory). They wait for their share on a
// pool of their own (WorkerPools::pictures): the window and other screens' work go on meanwhile, and a
// notebook closed gives its reads up; the reads ahead of them are stood for by a MemoryHold, which keeps the
// memory for as long as each step needs whatever the machine's load. A photo whose read at the note's width
// would pass the budget is shown smaller.
namespace {

constexpr int kPicturesInTheNote = 12;
// Twelve pictures of 49 megapixels are read three at a time once the memory is free: on a loaded machine,
// under the sanitizers, that takes far longer than a page's answer.
constexpr int kPicturesReadWaitMs = 6 * TestWait::limitMs;

// The account overview of 2,000 accounts, five days each: about 2 MB, read on a worker.
QJsonArray overviewOfManyAccounts()
{
    QJsonArray accounts;
    for (int id = 1; id <= 2000; ++id) {
        QJsonArray days;
        for (int day = 6; day <= 10; ++day)
            days.append(QJsonObject{{"dateStr", QStringLiteral("01-%1").arg(day)},
                                    {"dateKey", 20300100 + day},
                                    {"dailyRate", 0.5},
                                    {"dailyProfit", 100},
                                    {"drawdownRate", -1},
                                    {"positionRatio", 50.5}});
        accounts.append(QJsonObject{{"accountId", id},
                                    {"accountName", QStringLiteral("账户%1").arg(id)},
                                    {"accountType", 1},
                                    {"totalAsset", 150000},
                                    {"netAsset", 100000},
                                    {"rows", days}});
    }
    return accounts;
}

} // namespace

class NotePicturesMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<NotePicturesRig>();
        QVERIFY2(m_rig->start(), qPrintable(m_rig->errorString()));
    }

    void cleanup() { m_rig.reset(); }

    // Given a note of twelve progressive 7000 x 7000 pictures, each at its own address, its first shown (read
    // for another note before) and the others waiting for their share of the pictures' memory, when the
    // window draws the first again and another screen reads a large reply (the account overview of 2,000
    // accounts), then the drawing ends and the overview comes while the pictures still wait; once the memory
    // is free every picture shows. Mend: the waiting reads took every worker of Qt's global pool, on which Qt
    // spreads a smooth scaled drawing and the program read large replies: the window stood still (57 s once)
    // and the overview ran out of its wait ("请求超时，请重试").
    void twelveLargePicturesWaitingLeaveTheWindowAndOtherReadsFree()
    {
        QStringList pictures;
        for (int picture = 0; picture < kPicturesInTheNote; ++picture)
            pictures.append(m_rig->addPicture(NotePicturesRig::progressivePhoto()));
        const qint64 shownBefore = m_rig->addNote({pictures.first()});
        const qint64 twelve = m_rig->addNote(pictures);
        m_rig->server().setReply("GET", JournalServerFixture::api("/dashboard/accountOverview"),
                                 FakeReply::envelope(overviewOfManyAccounts()));
        QVERIFY(m_rig->openNotebook());
        m_rig->page()->viewDiary(shownBefore);
        QTRY_VERIFY2_WITH_TIMEOUT(m_rig->isLoaded(pictures.first()), "the first picture never showed",
                                  kPicturesReadWaitMs);
        MemoryHold hold(2 * TestWait::limitMs);
        QTRY_VERIFY2(hold.taken(), "the memory was never taken");
        m_rig->page()->viewDiary(twelve);
        const int waiting = std::min(kPicturesInTheNote - 1, WorkerPools::pictures().maxThreadCount());
        QTRY_VERIFY2(PictureMemory::waiting() == waiting, "the note's pictures never waited for their share");

        const auto overview = std::make_shared<std::optional<ApiResult<QList<QJsonObject>>>>();
        ApiService().getAccountOverview(true).then(
            [overview](ApiResult<QList<QJsonObject>> read) { overview->emplace(std::move(read)); });
        m_rig->page()->readerPanel()->body()->viewport()->repaint();

        QVERIFY2(!hold.endedByItself(), "the window's drawing waited for the pictures' reads");
        QTRY_VERIFY2(overview->has_value(), "the overview never came");
        QVERIFY2(!hold.endedByItself(), "the overview's reading waited for the pictures' reads");
        QVERIFY2(overview->value().has_value(), "the overview failed");
        QCOMPARE(overview->value()->size(), 2000);
        QCOMPARE(m_rig->loadedCount(pictures), 1);

        hold.release();
        QTRY_VERIFY2_WITH_TIMEOUT(m_rig->loadedCount(pictures) == kPicturesInTheNote,
                                  "the note's pictures were never all read", kPicturesReadWaitMs);
        for (const QString &address : pictures)
            QCOMPARE(m_rig->loader()->picture(address).image.size(), QSize(1080, 1080));
    }

    void aPhotoThatChecksShowsInTheNoteAndInFull_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("side");
        // Its coefficients take 488 MiB whatever the size it is read at: at the note's width the read fits
        // the budget, at the preview's (4096) it did not, and the preview said "图片加载失败".
        QTest::newRow("a progressive cmyk photo of 8000 x 8000") << QSize(8000, 8000) << 1080;
        // 507 MiB of coefficients: read at 64 x 64 it fits, at the note's width it did not, and the note
        // refused a picture that went up checked. 0: at a side that fits, smaller than the note's.
        QTest::newRow("a progressive cmyk photo of 8150 x 8150") << QSize(8150, 8150) << 0;
    }

    // Given a photo whose read holds most of the pictures' memory whatever the size it is read at, which
    // PictureBytes::check takes as a picture, when a note shows it and its full view is loaded, then each
    // shows it, at the note's width or smaller where the memory of a read at that width passes the budget,
    // and the full view no smaller than the note.
    void aPhotoThatChecksShowsInTheNoteAndInFull()
    {
        QFETCH(QSize, size);
        QFETCH(int, side);
        const QByteArray photo
            = LargePictures::cmykJpegInQuarters(size, {0x00ff0000, 0x8000ff00, 0x4040c000, 0x202020a0}, true);
        QCOMPARE(PictureBytes::check(photo), std::nullopt);
        const QString address = m_rig->addPicture(photo);
        const qint64 note = m_rig->addNote({address});
        QVERIFY(m_rig->openNotebook());

        m_rig->page()->viewDiary(note);

        QTRY_VERIFY2_WITH_TIMEOUT(m_rig->loader()->picture(address).status
                                      != DiaryImageLoader::Status::Loading,
                                  "the note's photo was never read", kPicturesReadWaitMs);
        QVERIFY2(m_rig->isLoaded(address), "the note could not show its photo");
        const QSize shown = m_rig->loader()->picture(address).image.size();
        if (side > 0) {
            QCOMPARE(shown, QSize(side, side));
        } else {
            QVERIFY2(shown.width() == shown.height() && shown.width() >= 64 && shown.width() < 1080,
                     qPrintable(QStringLiteral("shown at %1 x %2").arg(shown.width()).arg(shown.height())));
        }
        const auto full = std::make_shared<std::optional<DiaryImageLoader::FullPicture>>();
        m_rig->loader()->loadFull(address).then(
            [full](DiaryImageLoader::FullPicture picture) { full->emplace(picture); });
        QTRY_VERIFY2_WITH_TIMEOUT(full->has_value(), "the full view was never loaded", kPicturesReadWaitMs);
        QVERIFY2(!full->value().image.isNull(), "the full view could not show the photo");
        qInfo("shown at %d x %d, in full at %d x %d", shown.width(), shown.height(),
              full->value().image.width(), full->value().image.height());
        QVERIFY(full->value().image.width() >= shown.width());
        QCOMPARE(full->value().image.width(), full->value().image.height());
    }

    // Given a note of twelve pictures read while other reads hold the pictures' memory (as many as the
    // pictures' pool has workers wait for their share, the others are queued behind them), when the notebook
    // closes, then its reads give up and those queued never begin: the pool is idle while the memory is still
    // held, and no read of the note holds or waits for any of it. Mend: the reads went on after the notebook,
    // and held the window's close until every one was read.
    void aNotebookClosedGivesUpItsPicturesReads()
    {
        const QByteArray picture
            = LargePictures::jpegInQuarters(QSize(640, 480), {Qt::red, Qt::green, Qt::blue, Qt::white}, true);
        QStringList pictures;
        for (int one = 0; one < kPicturesInTheNote; ++one)
            pictures.append(m_rig->addPicture(picture));
        const qint64 note = m_rig->addNote(pictures);
        QVERIFY(m_rig->openNotebook());
        MemoryHold hold(2 * TestWait::limitMs);
        QTRY_VERIFY2(hold.taken(), "the memory was never taken");
        m_rig->page()->viewDiary(note);
        const int waiting = std::min(kPicturesInTheNote, WorkerPools::pictures().maxThreadCount());
        QTRY_VERIFY2(PictureMemory::waiting() == waiting, "the note's pictures never waited for their share");

        m_rig->host.reset();

        QVERIFY2(WorkerPools::pictures().waitForDone(TestWait::limitMs), "the closed note's reads went on");
        QVERIFY2(!hold.endedByItself(), "the closed note's reads ended only once the memory was free");
        QCOMPARE(PictureMemory::waiting(), 0);
        QCOMPARE(PictureMemory::held(), PictureMemory::budget);
    }

private:
    std::unique_ptr<NotePicturesRig> m_rig;
};

VORNIC_TEST_MAIN(NotePicturesMemoryTest)
#include "tst_note_pictures_memory.moc"
