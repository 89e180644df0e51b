/*
 * Drives ForecastWarmUp against a fake AI service and a test storage, and checks which symbols it
 * asks for, when, and what it stores of the answers. A test hands over held codes, waits until the
 * service has recorded the batches, then reads the forecasts back through StorageUtils. The clock,
 * the app configuration and the storage are reached through static calls, so init sets them up
 * before each test. The run starts from a posted event and its answers come later, hence the
 * polling QTRY checks.
 */
#include "core/config/app_config.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "features/dashboard/bloc/forecast_warm_up.h"
#include "support/fake_ai_service.h"
#include "support/recording_proxy.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

using Batches = QList<QStringList>;

QList<StockPosition> forecastHeldCodes(const QStringList &codes)
{
    QList<StockPosition> positions;
    for (const QString &code : codes) {
        StockPosition position;
        position.stockCode = code;
        positions.append(position);
    }
    return positions;
}

// A Wednesday.
QDateTime at(int month, int hour, int minute)
{
    // The day is the tenth of its month in 2024, so a row picks the season by the month alone:
    // at(7, 21, 30) is 2024-07-10 21:30.
    const QDate day = month == 1 ? QDate(2024, 1, 10) : QDate(2024, month, 10);
    return QDateTime(day, QTime(hour, minute));
}

// The shape of a stored forecast: the service's own object goes under data, beside the symbol and
// a fixed source. The symbol is the one asked for, not the held code, so a forecast kept under
// sh600519 still says 600519.
QJsonObject preheated(const QString &symbol, const QJsonObject &forecast)
{
    return QJsonObject{{"source", "batch_preload"}, {"symbol", symbol}, {"data", forecast}};
}

} // namespace

class ForecastWarmUpTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_ai.listen(), qPrintable(m_ai.errorString()));
    }

    // At 16:30 in January the A-share, Hong Kong and US windows are open together, so a test that
    // leaves the clock alone has its codes asked whichever of these markets they belong to. The
    // object gets the tests' own wait limit, so a slow answer is not taken for a missing one.
    void init()
    {
        m_storage = std::make_unique<StorageTestEnv>();
        m_storage->start();
        configureService(m_ai.token());
        m_ai.clearRequests();
        Clock::setFixed(at(1, 16, 30));
        m_warmUp = std::make_unique<ForecastWarmUp>(std::chrono::milliseconds(TestWait::limitMs));
    }

    void cleanup()
    {
        // The object goes first, so that no late answer is written to a storage that is already
        // gone.
        m_warmUp.reset();
        m_storage.reset();
        Clock::reset();
    }

    // Rows on both sides of a border fix where it belongs: 14:59 is outside and 15:00 inside,
    // 09:29 is inside and 09:30 outside. A window thus includes its first minute and ends before
    // the market's opening minute.
    void preheatWindow_data()
    {
        QTest::addColumn<QString>("market");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<bool>("inWindow");

        QTest::newRow("A shares, last minute before the open") << "a" << at(1, 9, 29) << true;
        QTest::newRow("A shares, the open") << "a" << at(1, 9, 30) << false;
        QTest::newRow("A shares, morning") << "a" << at(1, 10, 0) << false;
        QTest::newRow("A shares, midday break") << "a" << at(1, 11, 45) << false;
        QTest::newRow("A shares, last minute") << "a" << at(1, 14, 59) << false;
        QTest::newRow("A shares, the close") << "a" << at(1, 15, 0) << true;
        QTest::newRow("ETF, the close") << "etf" << at(1, 15, 0) << true;
        QTest::newRow("fund, morning") << "fund" << at(1, 10, 0) << false;
        QTest::newRow("Hong Kong, before the open") << "hk" << at(1, 9, 29) << true;
        QTest::newRow("Hong Kong, after the A-share close") << "hk" << at(1, 15, 30) << false;
        QTest::newRow("Hong Kong, last minute") << "hk" << at(1, 15, 59) << false;
        QTest::newRow("Hong Kong, the close") << "hk" << at(1, 16, 0) << true;
        // In the winter rows the US window runs from 05:00 up to 22:30, in the summer ones from
        // 04:00 up to 21:30. The date decides between them: 04:30 on 10 February is outside while
        // 04:00 on 10 March is inside, and 21:30 is outside in July but inside in November.
        QTest::newRow("US in January, before 05:00") << "us" << at(1, 4, 59) << false;
        QTest::newRow("US in January, 05:00") << "us" << at(1, 5, 0) << true;
        QTest::newRow("US in January, 22:29") << "us" << at(1, 22, 29) << true;
        QTest::newRow("US in January, 22:30") << "us" << at(1, 22, 30) << false;
        QTest::newRow("US in February, 04:30") << "us" << at(2, 4, 30) << false;
        QTest::newRow("US in March, 04:00") << "us" << at(3, 4, 0) << true;
        QTest::newRow("US in July, 03:59") << "us" << at(7, 3, 59) << false;
        QTest::newRow("US in July, 21:29") << "us" << at(7, 21, 29) << true;
        QTest::newRow("US in July, 21:30") << "us" << at(7, 21, 30) << false;
        QTest::newRow("US in October, 21:29") << "us" << at(10, 21, 29) << true;
        QTest::newRow("US in November, 21:30") << "us" << at(11, 21, 30) << true;
        // 03:00 lies in the A-share and Hong Kong windows, so false here comes from the market
        // name: an unknown or empty one does not fall back to theirs.
        QTest::newRow("unknown market") << "xx" << at(1, 3, 0) << false;
        QTest::newRow("no market") << "" << at(1, 3, 0) << false;
    }

    void preheatWindow()
    {
        QFETCH(QString, market);
        QFETCH(QDateTime, time);
        QFETCH(bool, inWindow);

        QCOMPARE(ForecastWarmUp::isInPreheatWindow(market, time), inWindow);
    }

    // Held: an A share, a Hong Kong share and a US ticker with digits; each group is asked only while its
    // market is closed, in the order A, HK, US.
    void marketsAskedByTheClock_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<Batches>("expected");

        const QStringList shares{"600519", "510300"};
        const QStringList hongKong{"00700"};
        const QStringList us{"100"};
        QTest::newRow("A-share morning") << at(1, 10, 0) << Batches{us};
        QTest::newRow("midday break") << at(1, 11, 45) << Batches{us};
        QTest::newRow("A-share close") << at(1, 15, 0) << Batches{shares, us};
        QTest::newRow("Hong Kong close") << at(1, 16, 0) << Batches{shares, hongKong, us};
        QTest::newRow("before dawn in January") << at(1, 4, 59) << Batches{shares, hongKong};
        QTest::newRow("US session in July") << at(7, 21, 30) << Batches{shares, hongKong};
    }

    void marketsAskedByTheClock()
    {
        QFETCH(QDateTime, time);
        QFETCH(Batches, expected);
        Clock::setFixed(time);

        // Five codes for three markets: 00700.HK is asked as 00700 and T100 as 100, while AAPL,
        // which has no digits, is in none of the expected batches.
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519", "00700.HK", "T100", "510300", "AAPL"}));

        QTRY_COMPARE(m_ai.batches(), expected);
        // Leads from the last symbol asked back to the code it is held under: when the last batch
        // holds 100, the wait is for T100. Once that forecast is stored the run is through its
        // groups, and the absence of one for AAPL is settled.
        const QHash<QString, QString> codeOfSymbol{
            {"600519", "600519"}, {"510300", "510300"}, {"00700", "00700.HK"}, {"100", "T100"}};
        QTRY_VERIFY(StorageUtils::getPrediction(codeOfSymbol.value(expected.last().last())).has_value());
        QVERIFY(!StorageUtils::getPrediction("AAPL").has_value());
    }

    void aBatchIsALowPriorityRequestWithTheServiceToken()
    {
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519", "510300"}));

        QTRY_COMPARE(m_ai.requests().size(), 1);
        const RecordedRequest request = m_ai.requests().first();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, QStringLiteral("/batch_predict"));
        QCOMPARE(request.header("Authorization"), "Bearer " + m_ai.token().toLatin1());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Compared byte for byte, key order included. A QJsonObject writes its keys sorted, which
        // would put priority before symbols and fail here.
        QCOMPARE(request.body, QByteArray(R"({"symbols":["600519","510300"],"priority":"low"})"));
        QTRY_COMPARE(StorageUtils::getPrediction("510300"),
                     std::optional(preheated("510300", m_ai.forecastFor("510300"))));
    }

    // A symbol held under two codes is asked once, and its forecast is kept under both codes.
    void aSymbolHeldUnderTwoCodesIsStoredUnderBoth()
    {
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519", "sh600519"}));

        QTRY_COMPARE(m_ai.batches(), Batches{{"600519"}});
        const auto expected = std::optional(preheated("600519", m_ai.forecastFor("600519")));
        QTRY_COMPARE(StorageUtils::getPrediction("sh600519"), expected);
        QCOMPARE(StorageUtils::getPrediction("600519"), expected);
    }

    void aResultForASymbolNotHeldIsStoredUnderTheSymbol()
    {
        // The answer speaks of 999999 although 600519 was asked. With no held code to map it to,
        // it is kept under the symbol itself.
        const QJsonObject forecast{{"predictions", QJsonArray{}}};
        m_ai.enqueueReply(FakeReply::json(QJsonObject{{"results", QJsonObject{{"999999", forecast}}}}));

        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519"}));

        QTRY_COMPARE(StorageUtils::getPrediction("999999"), std::optional(preheated("999999", forecast)));
        QVERIFY(!StorageUtils::getPrediction("600519").has_value());
    }

    void aCodeWithTodaysForecastIsNotAsked()
    {
        // Awaited, so that the forecast is in the storage before the run looks for it. Its source
        // is cache, not batch_preload: a forecast need not come from a warm-up to count.
        await(StorageUtils::savePrediction("600519", QJsonObject{{"source", "cache"}}));

        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519", "000858"}));

        QTRY_COMPARE(m_ai.batches(), Batches{{"000858"}});
    }

    // A symbol counts as asked for the day once it is queued, even when its batch failed.
    void aSymbolIsAskedOncePerDayEvenAfterAFailure()
    {
        m_ai.enqueueReply(FakeReply::json(QJsonObject{{"detail", "busy"}}, 500));
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519"}));
        QTRY_COMPARE(m_ai.batches().size(), 1);

        // The failed code is offered again beside a new one, so one batch shows both things:
        // 000858 is asked and 600519 is left out.
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519", "000858"}));
        QTRY_COMPARE(m_ai.batches().size(), 2);
        QCOMPARE(m_ai.batches().last(), QStringList{"000858"});
        QVERIFY(!StorageUtils::getPrediction("600519").has_value());

        Clock::setFixed(at(1, 16, 30).addDays(1));
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519"}));
        QTRY_COMPARE(m_ai.batches().size(), 3);
        QCOMPARE(m_ai.batches().last(), QStringList{"600519"});
    }

    // A batch that brings nothing usable stores nothing of its group; the next group is still asked.
    void aBadBatchEndsOnlyItsGroup_data()
    {
        QTest::addColumn<FakeReply>("reply");

        QTest::newRow("status 500") << FakeReply::json(QJsonObject{{"results", QJsonObject{}}}, 500);
        QTest::newRow("not JSON") << FakeReply::raw(200, "<html>busy</html>", "text/html");
        QTest::newRow("results not an object") << FakeReply::json(QJsonObject{{"results", QJsonArray{}}});
        QTest::newRow("a result not an object")
            << FakeReply::json(QJsonObject{{"results", QJsonObject{{"600519", 1}}}});
        QTest::newRow("no answer in time")
            << FakeReply::json(QJsonObject{{"results", QJsonObject{{"600519", QJsonObject{}}}}}).heldBack();
    }

    void aBadBatchEndsOnlyItsGroup()
    {
        QFETCH(FakeReply, reply);
        // A short wait only where it is looked at.
        m_warmUp = std::make_unique<ForecastWarmUp>(reply.held ? 2s : std::chrono::milliseconds(TestWait::limitMs));
        m_ai.enqueueReply(reply);

        // At 16:30 both groups are due, the A share first. The wait is for the Hong Kong forecast
        // because it comes after the bad batch has ended; that 600519 has none is then settled.
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519", "00700.HK"}));

        QTRY_VERIFY(StorageUtils::getPrediction("00700.HK").has_value());
        QCOMPARE(m_ai.batches(), (Batches{{"600519"}, {"00700"}}));
        QVERIFY(!StorageUtils::getPrediction("600519").has_value());
    }

    void aResultsMemberThatIsMissingStoresNothing()
    {
        m_ai.enqueueReply(FakeReply::json(QJsonObject{{"failed", QJsonArray{"600519"}}}));
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519", "00700.HK"}));

        QTRY_VERIFY(StorageUtils::getPrediction("00700.HK").has_value());
        QVERIFY(!StorageUtils::getPrediction("600519").has_value());
    }

    // Without a token the service is not asked, and nothing counts as asked.
    void nothingIsAskedWithoutAToken()
    {
        configureService(QString());
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519"}));
        // The run begins once the current event has been handled, and finds no token.
        QCoreApplication::sendPostedEvents(m_warmUp.get());

        // The token comes back after that run, not before. Had the first call marked 600519 as
        // asked, the second would send nothing; had it sent a batch, there would be two.
        configureService(m_ai.token());
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519"}));

        QTRY_COMPARE(m_ai.batches(), Batches{{"600519"}});
    }

    // Given a plain-http address on another host, which would carry the token in the clear, then
    // nothing reaches the network (the proxy), and nothing counts as asked.
    void anUnsafeAddressAsksNothing()
    {
        RecordingProxy network;
        QVERIFY(network.isListening());
        AppConfig config = AppConfig::current();
        config.aiBaseUrl = QStringLiteral("http://10.1.2.3:16888");
        AppConfig::setCurrent(config);
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519"}));
        // The run begins once the current event has been handled, and finds the address unsafe.
        QCoreApplication::sendPostedEvents(m_warmUp.get());

        configureService(m_ai.token());
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"600519"}));

        QTRY_COMPARE(m_ai.batches(), Batches{{"600519"}});
        QCOMPARE(network.connectionCount(), 0);
    }

    void noPositionsAskNothing()
    {
        // The empty call must neither send a batch without symbols nor stand in the way of the
        // call after it.
        m_warmUp->preloadPredictionsForPositions({});
        m_warmUp->preloadPredictionsForPositions(forecastHeldCodes({"000858"}));

        QTRY_COMPARE(m_ai.batches(), Batches{{"000858"}});
    }

private:
    // Starts from the defaults, so an address or token from an earlier call is gone. The slash
    // added to the base address must not be doubled when the path is joined: the recorded path is
    // /batch_predict.
    void configureService(const QString &token)
    {
        AppConfig config = AppConfig::defaults();
        config.aiBaseUrl = m_ai.baseUrl() + "/";
        config.aiToken = token;
        AppConfig::setCurrent(config);
    }

    FakeAiService m_ai;
    std::unique_ptr<StorageTestEnv> m_storage;
    std::unique_ptr<ForecastWarmUp> m_warmUp;
};

VORNIC_TEST_GUILESS_MAIN(ForecastWarmUpTest)
#include "tst_forecast_warm_up.moc"
