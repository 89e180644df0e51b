#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "features/dashboard/bloc/kline_warm_up.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/journal_server_fixture.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kWarmUpLinePath = JournalServerFixture::api("/stock/base/kline");

StockPosition held(const QString &code)
{
    StockPosition position;
    position.stockCode = code;
    return position;
}

QList<StockPosition> heldCodes(const QStringList &codes)
{
    QList<StockPosition> positions;
    for (const QString &code : codes)
        positions.append(held(code));
    return positions;
}

// Two daily rows that name the code they were asked for.
QJsonArray rowsOf(const QString &code)
{
    return QJsonArray{QJsonObject{{"tradeDate", 20240102}, {"close", 10.5}, {"asked", code}},
                      QJsonObject{{"tradeDate", 20240103}, {"close", 10.8}, {"asked", code}}};
}

QList<QJsonObject> objects(const QJsonArray &array)
{
    QList<QJsonObject> list;
    for (const QJsonValue &value : array)
        list.append(value.toObject());
    return list;
}

// Rows for every code asked, except the codes that `refused` names: those get status 500.
FakeJournalServer::Handler rowsExcept(const QStringList &refused)
{
    return [refused](const RecordedRequest &request) {
        const QString code = request.queryValue("stockCode");
        if (refused.contains(code))
            return FakeReply::json(QJsonObject{{"msg", "busy"}}, 500);
        return FakeReply::envelope(rowsOf(code));
    };
}

} // namespace

class KLineWarmUpTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(16, 30)));
    }

    void cleanup()
    {
        m_warmUp.reset();
        m_fixture.stop();
        await(StorageUtils::clearAllCaches());
        Clock::reset();
    }

    // Every held code is asked once, in list order, and its rows are kept under the code as it is held.
    void storesTheRowsOfEveryHeldCode()
    {
        m_fixture.server->setHandler("GET", kWarmUpLinePath, rowsExcept({}));
        m_warmUp = std::make_unique<KLineWarmUp>(0ms);

        m_warmUp->preloadKLineForPositions(heldCodes({"600519", "SH601318", "00700.HK"}));

        QTRY_VERIFY(!m_warmUp->isRunning());
        QCOMPARE(askedCodes(), (QStringList{"600519", "SH601318", "601318", "00700.HK"}));
        QCOMPARE(m_fixture.server->requestsTo("GET", kWarmUpLinePath).first().rawQuery,
                 QStringLiteral("stockCode=600519&limit=10000"));
        QCOMPARE(StorageUtils::getKLineData("600519"), objects(rowsOf("600519")));
        QCOMPARE(StorageUtils::getKLineData("SH601318"), objects(rowsOf("SH601318")));
        QCOMPARE(StorageUtils::getKLineData("00700.HK"), objects(rowsOf("00700.HK")));
    }

    void noPositionsAskNothing()
    {
        m_warmUp = std::make_unique<KLineWarmUp>(0ms);
        const ClientReplies replies;

        m_warmUp->preloadKLineForPositions({});

        QVERIFY(!m_warmUp->isRunning());
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.requests(), QStringList());
    }

    // A code that fails is dropped and the next one is asked at once; after stored rows the warm-up
    // pauses before the next code.
    void aFailedCodeIsSkippedAtOnceAndStoredRowsArePausedAfter()
    {
        m_fixture.server->setHandler("GET", kWarmUpLinePath, rowsExcept({"000001", "000002"}));
        m_warmUp = std::make_unique<KLineWarmUp>(1h);

        m_warmUp->preloadKLineForPositions(heldCodes({"000001", "000002", "600519", "000858"}));

        // Stored at once on its answer, after which the warm-up has chosen what comes next.
        QTRY_VERIFY(StorageUtils::getKLineData("600519").has_value());
        QCOMPARE(askedCodes(), (QStringList{"000001", "000002", "600519"}));
        QVERIFY(m_warmUp->isRunning());
        QVERIFY(!StorageUtils::getKLineData("000001").has_value());
    }

    // Positions reload while a run is going: the new list waits for the run and then asks only the codes
    // whose rows were not stored yet today.
    void aListDuringARunWaitsAndSkipsCodesStoredToday()
    {
        m_fixture.server->setHandler("GET", kWarmUpLinePath, rowsExcept({}));
        m_fixture.server->enqueueReply("GET", kWarmUpLinePath, FakeReply::envelope(rowsOf("600519")).heldBack());
        m_warmUp = std::make_unique<KLineWarmUp>(0ms);
        m_warmUp->preloadKLineForPositions(heldCodes({"600519", "000858"}));
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);

        m_warmUp->preloadKLineForPositions(heldCodes({"000858", "601318", "600519"}));
        m_warmUp->preloadKLineForPositions(heldCodes({"000858", "601012", "600519"}));
        m_fixture.server->releaseHeld();

        QTRY_VERIFY(!m_warmUp->isRunning());
        QCOMPARE(askedCodes(), (QStringList{"600519", "000858", "601012"}));
        QVERIFY(!StorageUtils::getKLineData("601318").has_value());
    }

    void rowsStoredYesterdayAreAskedAgain()
    {
        m_fixture.server->setHandler("GET", kWarmUpLinePath, rowsExcept({}));
        m_warmUp = std::make_unique<KLineWarmUp>(0ms);
        m_warmUp->preloadKLineForPositions(heldCodes({"600519"}));
        QTRY_VERIFY(!m_warmUp->isRunning());

        m_warmUp->preloadKLineForPositions(heldCodes({"600519", "000858"}));
        QTRY_VERIFY(!m_warmUp->isRunning());
        QCOMPARE(askedCodes(), (QStringList{"600519", "000858"}));

        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
        m_warmUp->preloadKLineForPositions(heldCodes({"600519"}));
        QTRY_VERIFY(!m_warmUp->isRunning());
        QCOMPARE(askedCodes(), (QStringList{"600519", "000858", "600519"}));
    }

    // A warm-up that goes away during a run ends it quietly.
    void aWarmUpGoneDuringARunEndsIt()
    {
        m_fixture.server->setReply("GET", kWarmUpLinePath, FakeReply::envelope(rowsOf("600519")).heldBack());
        const DeferredReplyReleases releases;
        m_warmUp = std::make_unique<KLineWarmUp>(0ms);
        m_warmUp->preloadKLineForPositions(heldCodes({"600519", "000858"}));
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);

        m_warmUp.reset();
        m_fixture.server->releaseHeld();

        // The answer that comes after finds no warm-up to go on with.
        QTRY_COMPARE(releases.paths().count(kWarmUpLinePath), 1);
        QCOMPARE(askedCodes(), (QStringList{"600519"}));
    }

private:
    QStringList askedCodes() const
    {
        QStringList codes;
        for (const RecordedRequest &request : m_fixture.server->requestsTo("GET", kWarmUpLinePath))
            codes.append(request.queryValue("stockCode"));
        return codes;
    }

    JournalServerFixture m_fixture;
    std::unique_ptr<KLineWarmUp> m_warmUp;
};

VORNIC_TEST_GUILESS_MAIN(KLineWarmUpTest)
#include "tst_kline_warm_up.moc"
