/*
 * Checks how the position page posts a periodic list of held symbols to an AI service, and how
 * position codes become the symbol and market sent there. The mapping tests call PositionReport
 * directly. The others serve positions from a fake server, open the page, wait for the table to
 * settle and then cut the report interval to milliseconds; in that order, so a report that falls
 * due finds known rows. Tests that expect silence let the page's own reloads measure the time that
 * has passed.
 */
#include "features/dashboard/position_page_rig.h"

#include "features/dashboard/presentation/positions/position_report.h"
#include "support/recording_proxy.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;

class PositionPageReportTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY2(m_rig.start(), qPrintable(m_rig.errorString()));
        // The default answer is a success; a test that needs a failing service replaces it before
        // opening the page.
        m_rig.ai->setReply("POST", PositionPageRig::reportPath, FakeReply::json(QJsonObject{{"ok", true}}));
    }

    void cleanup()
    {
        m_rig.stop();
    }

    // Exchange marks go, a US ticker keeps its letters, and no held code becomes an empty symbol.
    void symbolAndMarketOfACode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("market");
        QTest::newRow("A share") << "600519" << "600519" << "a";
        QTest::newRow("Shanghai prefix") << "sh600519" << "600519" << "a";
        QTest::newRow("Shenzhen prefix, upper case") << "SZ000001" << "000001" << "a";
        QTest::newRow("Beijing prefix") << "bj430047" << "430047" << "a";
        QTest::newRow("Shanghai suffix") << "600519.SH" << "600519" << "a";
        // The market depends on the digits too, not just on the exchange mark: 510300 is an etf
        // and sz501018 a fund, although both have six digits like the A shares above.
        QTest::newRow("ETF") << "510300" << "510300" << "etf";
        QTest::newRow("fund with prefix") << "sz501018" << "501018" << "fund";
        QTest::newRow("Hong Kong prefix") << "hk00700" << "00700" << "hk";
        QTest::newRow("Hong Kong suffix") << "00700.HK" << "00700" << "hk";
        // The underscore goes with the prefix, while the leading zero stays: the symbol is text,
        // not a number.
        QTest::newRow("Hong Kong code as the trade records write it") << "hk_09988" << "09988" << "hk";
        QTest::newRow("US ticker") << "AAPL" << "AAPL" << "us";
        QTest::newRow("US ticker with a class") << "BRK.B" << "BRK.B" << "us";
        // Letters alone do not make a prefix: no digits follow SH here, so the ticker stays whole.
        QTest::newRow("US ticker starting like Shanghai") << "SHOP" << "SHOP" << "us";
        QTest::newRow("US ticker as the trade records write it") << "us_TSLA" << "TSLA" << "us";
        QTest::newRow("spaces around") << " 600519 " << "600519" << "a";
        QTest::newRow("no digits and no letter first") << "*ST" << "*ST" << "a";
    }

    void symbolAndMarketOfACode()
    {
        QFETCH(QString, code);
        QFETCH(QString, symbol);
        QFETCH(QString, market);
        QCOMPARE(PositionReport::symbolOf(code), symbol);
        QCOMPARE(PositionReport::marketOf(code), market);
    }

    void aPositionWithoutACodeIsLeftOut()
    {
        // Two spaces count as no code. The position beside it must still be reported, so one blank
        // row does not cost the whole list.
        StockPosition blank;
        blank.stockCode = QStringLiteral("  ");
        StockPosition held;
        held.stockCode = QStringLiteral("AAPL");

        const QList<AiPredictionClient::HeldSymbol> rows = PositionReport::heldSymbols({blank, held});

        QCOMPARE(rows, (QList<AiPredictionClient::HeldSymbol>{{QStringLiteral("AAPL"), QStringLiteral("us")}}));
    }

    // Every four hours, in the order the rows are shown, with the service's token.
    void theReportOfHeldCodes()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "sh600519"),
                                        PositionPageRig::position(2, "AAPL"),
                                        PositionPageRig::position(3, "hk00700")});
        m_rig.open();
        // Read before the interval is shortened below: 4 x 3,600 s x 1,000 = 14,400,000 ms.
        QCOMPARE(m_rig.page->reportInterval(), std::chrono::milliseconds(14'400'000));
        QTRY_COMPARE(m_rig.codes().size(), 3);
        // Sorting makes the shown order differ from the served one (1, 2, 3 becomes 1, 3, 2);
        // without it a report in served order would pass as well.
        m_rig.clickHeader(PositionColumns::Code);
        QCOMPARE(m_rig.codes(), (QStringList{"sh600519", "hk00700", "AAPL"}));

        m_rig.page->setReportInterval(20ms);

        QTRY_VERIFY(!m_rig.ai->requestsTo("POST", PositionPageRig::reportPath).isEmpty());
        const RecordedRequest report = m_rig.ai->requestsTo("POST", PositionPageRig::reportPath).first();
        QCOMPARE(report.header("Authorization"), QByteArray("Bearer ") + PositionPageRig::aiToken);
        QCOMPARE(report.header("Content-Type"), QByteArray("application/json"));
        const QJsonArray expected{QJsonObject{{"symbol", "600519"}, {"market", "a"}},
                                  QJsonObject{{"symbol", "00700"}, {"market", "hk"}},
                                  QJsonObject{{"symbol", "AAPL"}, {"market", "us"}}};
        // Compares the whole body, so an extra field beside positions fails too, as does a change
        // of row order.
        QCOMPARE(report.jsonBody().toObject(), (QJsonObject{{"positions", expected}}));
    }

    void aFailedReportIsFollowedByTheNextOne()
    {
        m_rig.ai->setReply("POST", PositionPageRig::reportPath, FakeReply::json(QJsonObject{}, 500));
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes().size(), 1);

        m_rig.page->setReportInterval(20ms);

        // A single request would also be seen if the failure ended the reports; the second one
        // shows that the timer goes on.
        QTRY_VERIFY(m_rig.ai->requestsTo("POST", PositionPageRig::reportPath).size() >= 2);
    }

    void nothingIsReportedWithoutPositions_data()
    {
        QTest::addColumn<bool>("heldBefore");
        QTest::newRow("never held") << false;
        QTest::newRow("all sold since") << true;
    }

    // The report timer runs twice as often as the reload here, so four reloads mean several reports due.
    void nothingIsReportedWithoutPositions()
    {
        QFETCH(bool, heldBefore);
        if (heldBefore) {
            m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
            m_rig.open();
            QTRY_COMPARE(m_rig.codes().size(), 1);
            m_rig.servePositions(QJsonArray{});
            m_rig.bloc().add(FetchPositions{PositionPageRig::accountId});
        } else {
            m_rig.servePositions(QJsonArray{});
            m_rig.open();
        }
        // The empty list must be on screen before the report interval is cut, or the row sold a
        // moment ago could still be reported.
        QTRY_VERIFY(m_rig.visibleLabel(QStringLiteral("当前账户暂无持仓")));
        const qsizetype loads = m_rig.positionRequests();

        m_rig.page->setReportInterval(10ms);
        m_rig.page->setReloadInterval(20ms);

        // Four reloads at 20 ms take about 80 ms, in which a 10 ms timer falls due about eight
        // times. Counting from loads leaves out the fetches made before.
        QTRY_VERIFY(m_rig.positionRequests() >= loads + 4);
        QVERIFY(m_rig.ai->requestsTo("POST", PositionPageRig::reportPath).isEmpty());
    }

    void nothingIsReportedWithoutAUsableService_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("token");
        // An empty address means the configured one is kept, so the missing token alone must stop
        // the report.
        QTest::newRow("no service token") << QString() << QString();
        // Plain http to another host would carry the token in the clear.
        QTest::newRow("unsafe address")
            << "http://10.1.2.3:16888" << QString::fromLatin1(PositionPageRig::aiToken);
    }

    // However often a report is due, none reaches the service or the network (the proxy).
    void nothingIsReportedWithoutAUsableService()
    {
        QFETCH(QString, address);
        QFETCH(QString, token);
        RecordingProxy network;
        QVERIFY(network.isListening());
        AppConfig config = AppConfig::current();
        if (!address.isEmpty())
            config.aiBaseUrl = address;
        config.aiToken = token;
        AppConfig::setCurrent(config);
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes().size(), 1);
        const qsizetype loads = m_rig.positionRequests();

        m_rig.page->setReportInterval(10ms);
        m_rig.page->setReloadInterval(20ms);

        QTRY_VERIFY(m_rig.positionRequests() >= loads + 4);
        // Two checks, as a report could go two ways: to the other host, seen as a connection at
        // the proxy, or to the rig's fake service.
        QCOMPARE(network.connectionCount(), 0);
        QVERIFY(m_rig.ai->requestsTo("POST", PositionPageRig::reportPath).isEmpty());
    }

private:
    PositionPageRig m_rig;
};

VORNIC_TEST_MAIN(PositionPageReportTest)
#include "tst_position_page_report.moc"
