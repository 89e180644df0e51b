/*
 * Qt Test suite that checks how AI forecasts for a stock become candles, and how the forecast
 * dialog obtains, shows and stores them. The first group calls the pure conversion and layout
 * functions with hand-made JSON. The second group builds a real dialog against a fake forecast
 * service and a fake k-line server, then watches its view, the requests received, the local
 * storage and the shared task table. The last group goes through the consent question that stands
 * before the dialog. Storage, configuration and the task table outlive a test, so they are put
 * back around each one. Most dialog checks wait with QTRY macros because replies arrive through
 * the event loop.
 */
#include "core/config/app_config.h"
#include "core/utils/storage_utils.h"
#include "features/ai_prediction/bloc/ai_task_table.h"
#include "features/ai_prediction/presentation/ai_prediction_helper.h"
#include "features/ai_prediction/presentation/kronos_prediction_dialog.h"
#include "features/ai_prediction/presentation/prediction_candles.h"
#include "features/ai_prediction/presentation/prediction_chart.h"
#include "features/ai_prediction/presentation/prediction_chart_view.h"
#include "support/deferred_reply_releases.h"
#include "support/fake_ai_service.h"
#include "support/journal_server_fixture.h"
#include "support/recording_proxy.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using View = KronosPredictionDialog::View;


namespace {

// The k-line path and the stock code are shared by the fake replies, the storage calls and the
// expectations. The literal "a:600519" and "/preload/a/600519" further down repeat this code, so
// changing it here means changing them too.
const QString kLinePath = JournalServerFixture::api("/stock/base/kline");
const QString code = QStringLiteral("600519");

// One k-line row as the server sends it, with the day as a number such as 20240102. Only the close
// is chosen; a close of 10 gives open 9.9, high 10.2 and low 9.7, so the other prices differ from
// it and a mix-up would show.
QJsonObject row(qint64 day, double close)
{
    return QJsonObject{{"tradeDate", day}, {"open", close - 0.1}, {"high", close + 0.2}, {"low", close - 0.3},
                       {"close", close}, {"volume", 100}};
}

// Consecutive rows counted up from 20240101 by plain addition, not by calendar. With more than 31
// rows the days run past the month's end (the 32nd is 20240132), which suits tests that need only
// rising, distinct numbers.
QList<QJsonObject> history(int count, double close = 10)
{
    QList<QJsonObject> rows;
    for (int i = 0; i < count; ++i)
        rows.append(row(20240101 + i, close));
    return rows;
}

// A forecast candle without wicks: high and low are simply the larger and the smaller of open and
// close. The date is text here, unlike the number in row().
QJsonObject forecastRow(const QString &date, double open, double close)
{
    return QJsonObject{{"date", date}, {"open", open}, {"high", std::max(open, close)}, {"low", std::min(open, close)},
                       {"close", close}};
}

// Finds the first button whose text contains the given text, or null. isVisibleTo(root) asks
// whether the button would show if root did, so this also works on a dialog that was never shown,
// as in most tests here. Several callers click the result directly, so a changed button text ends
// the run with a null pointer and not with a failed check.
QAbstractButton *buttonIn(QWidget *root, const QString &text)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->text().contains(text) && button->isVisibleTo(root))
            return button;
    }
    return nullptr;
}

// The same search over all top-level windows, but only those really on screen. The consent tests
// need it because they hold no pointer to the window that the helper opens.
QAbstractButton *visibleButton(const QString &text)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (QAbstractButton *button = buttonIn(window, text))
            return button;
    }
    return nullptr;
}

// Finds a dialog hosted inside a visible top-level window. findChild looks at descendants only, so
// a parentless dialog such as the one made by open() is not found; only those put up by the helper
// count.
KronosPredictionDialog *openDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            if (auto *dialog = window->findChild<KronosPredictionDialog *>())
                return dialog;
        }
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in order of declaration, with init() and cleanup() around each
// test and each data row. A slot named with the suffix _data supplies the rows for the slot of the
// same name without it.
class KronosPredictionDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The forecast service listens once for the whole run, while the journal server is started
        // and stopped for each test.
        QVERIFY2(m_ai.listen(), qPrintable(m_ai.errorString()));
        // A static setting, so it holds for each dialog built afterwards. The first value is the
        // poll period and the second the limit it may grow to, as failingPollsBackOff() shows;
        // short values keep the waiting tests quick.
        KronosPredictionDialog::setTiming({40ms, 480ms});
    }

    void init()
    {
        // The server must be up before a dialog is built, since the dialog refreshes its k-line as
        // soon as it exists.
        QVERIFY2(m_journal.start(), qPrintable(m_journal.errorString()));
        // Starts from the current configuration and replaces only the service's address and token.
        // Writing them for each test also undoes the address that
        // anUnsafeAddressIsNamedAndNothingIsSent() leaves behind.
        AppConfig config = AppConfig::current();
        config.aiBaseUrl = m_ai.baseUrl();
        config.aiToken = m_ai.token();
        AppConfig::setCurrent(config);
        m_ai.reset();
        // The default refresh holds two days, 20240102 and 20240103. Tests that count history rows
        // depend on this number, unless they set a reply of their own.
        m_journal.server->setReply("GET", kLinePath, FakeReply::envelope(QJsonArray{row(20240102, 10), row(20240103, 11)}));
        AiTaskTable::instance().reset();
        // Forecast, cached k-line and consent are kept in storage, so what one test saved would
        // otherwise decide which path the next one takes: a forecast left over would show at once
        // and no request would be sent.
        await(StorageUtils::deletePrediction(code));
        await(StorageUtils::clearKLineData(code));
        await(StorageUtils::saveAiTermsAgreed(false));
    }

    // Runs after a failed test as well. A failed QCOMPARE or QVERIFY returns from the test
    // function at once, so tidying at the end of a test would be skipped.
    void cleanup()
    {
        // The dialog goes before the table is emptied. Destroying a dialog whose task is still
        // queued hands that task to background polling, so in the opposite order the entry could
        // be changed after the reset and reach into the next test.
        m_dialog.reset();
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        AiTaskTable::instance().reset();
        m_journal.stop();
    }

    // --- candles and summary ---

    void pricesAloneFollowTheLastClose()
    {
        // Bare prices carry no dates or opens. The days are named D+1 onwards, and the first
        // candle opens at the last close: with closes of 10 and prices 11, 12, 13 the candle at
        // index 2 opens at 10. Two history rows and three prices make five candles.
        const auto series = PredictionCandles::build(QJsonObject{{"future_prices", QJsonArray{11, 12, 13}}},
                                                     history(2, 10));
        QVERIFY(series);
        QCOMPARE(series->historyCount, 2);
        QCOMPARE(series->candles.size(), 5);
        QCOMPARE(series->candles.at(2).date, QStringLiteral("D+1"));
        QCOMPARE(series->candles.at(2).open, 10.0);
        QCOMPARE(series->candles.at(4).date, QStringLiteral("D+3"));
        QVERIFY(series->candles.at(4).isPrediction);
    }

    // The last close, 10, only fills in for a missing open. A row that brings its own open of 5
    // keeps it, even though that leaves a gap to the history.
    void theFirstForecastRowOpensAtTheLastClose_data()
    {
        QTest::addColumn<QJsonObject>("first");
        QTest::addColumn<double>("open");
        QTest::newRow("without open and close") << QJsonObject{{"date", "2024-01-04"}, {"high", 12}} << 10.0;
        QTest::newRow("with its own open") << QJsonObject{{"date", "2024-01-04"}, {"open", 5}, {"close", 6}} << 5.0;
    }

    void theFirstForecastRowOpensAtTheLastClose()
    {
        QFETCH(QJsonObject, first);
        QFETCH(double, open);
        const auto series = PredictionCandles::build(QJsonObject{{"predictions", QJsonArray{first}}}, history(1, 10));
        QCOMPARE(series->candles.last().open, open);
    }

    // When the forecast starts from a day that the history lacks, one flat candle is added for
    // that day and counted as history. A base of -1 means that no such candle is expected, and the
    // test then skips the price checks.
    void theBaselineCandle_data()
    {
        QTest::addColumn<QJsonObject>("forecast");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("historyCount");
        QTest::addColumn<double>("base");
        const QJsonArray rows{forecastRow("2024-01-05", 12, 13)};
        // history(2) ends on 20240102, the same day as last_known_date, so nothing is added and
        // the count stays 2.
        QTest::newRow("same day as the last row") << QJsonObject{{"last_known_date", "2024-01-02"}, {"predictions", rows}} << 2 << 2 << -1.0;
        // Here the last row is one day older than the forecast's base day, so a third candle
        // appears at the last close, 10.
        QTest::newRow("a day later") << QJsonObject{{"last_known_date", "2024-01-03"}, {"predictions", rows}} << 2 << 3 << 10.0;
        // Without history there is no last close, so the first forecast's open, 12, is used. The
        // date is given as eight digits here and with dashes elsewhere; both forms must be
        // understood.
        QTest::newRow("no history: first open") << QJsonObject{{"last_known_date", "20240103"}, {"predictions", rows}} << 0 << 1 << 12.0;
        // A row with no price at all gives nothing to build the extra candle from, so the count
        // stays 0, yet build() still returns a series.
        QTest::newRow("no history, no open or close") << QJsonObject{{"last_known_date", "2024-01-03"}, {"predictions", QJsonArray{QJsonObject{{"date", "x"}}}}} << 0 << 0 << -1.0;
        QTest::newRow("no history: first price") << QJsonObject{{"baseline_date", "2024-01-03"}, {"future_prices", QJsonArray{7, 8}}} << 0 << 1 << 7.0;
        QTest::newRow("nothing to take") << QJsonObject{{"last_known_date", "2024-01-03"}, {"stat_future", QJsonArray()}} << 0 << 0 << -1.0;
    }

    void theBaselineCandle()
    {
        QFETCH(QJsonObject, forecast);
        QFETCH(int, rows);
        QFETCH(int, historyCount);
        QFETCH(double, base);
        const auto series = PredictionCandles::build(forecast, history(rows, 10));
        QVERIFY(series);
        QCOMPARE(series->historyCount, historyCount);
        // The added candle is the last one of the history part, hence the index historyCount - 1.
        // It must not be marked as a prediction, or it would be drawn and counted with the
        // forecast.
        if (base > 0) {
            const PredictionCandle &baseline = series->candles.at(historyCount - 1);
            QCOMPARE(baseline.close, base);
            QCOMPARE(baseline.open, base);
            QVERIFY(!baseline.isPrediction);
        }
    }

    void onlyTheLast120RowsAreShown()
    {
        // This payload nests the forecast under "data", a form that build() must unwrap by itself.
        QJsonArray rows;
        for (int i = 0; i < 5; ++i)
            rows.append(forecastRow(QStringLiteral("2025-01-0%1").arg(i + 1), 10, 11));
        const auto series = PredictionCandles::build(QJsonObject{{"data", QJsonObject{{"predictions", rows}}}}, history(150));
        // The limit applies to history only: 120 kept rows and 5 forecast rows make 125 candles.
        // Of 150 rows the oldest 30 are dropped, so the first one shown is 20240101 + 30 =
        // 20240131, labelled 01-31.
        QCOMPARE(series->historyCount, 120);
        QCOMPARE(series->candles.size(), 125);
        QCOMPARE(series->candles.first().date, QStringLiteral("01-31"));
        QCOMPARE(PredictionCandles::labelStep(125), 5);
    }

    // Confidence follows the share of steps that go the trend's way. For 9, 8, 8.5, 7 after a
    // close of 10, three of four steps fall, which gives 75. Three rises out of three give 95 and
    // not 100, and one rise in four gives 50 and not 25.
    void theSummary_data()
    {
        QTest::addColumn<QList<double>>("closes");
        QTest::addColumn<int>("confidence");
        QTest::addColumn<bool>("up");
        QTest::newRow("three rises") << QList<double>{11, 12, 13} << 95 << true;
        // The trend compares the final price with the current one, not the single steps: 10.2 is
        // above 10, so it counts as up although three of the four steps fall.
        QTest::newRow("one rise in four") << QList<double>{10.5, 10.4, 10.3, 10.2} << 50 << true;
        QTest::newRow("falling") << QList<double>{9, 8, 8.5, 7} << 75 << false;
    }

    void theSummary()
    {
        QFETCH(QList<double>, closes);
        QFETCH(int, confidence);
        QFETCH(bool, up);
        QJsonArray prices;
        for (double close : closes)
            prices.append(close);
        const auto series = PredictionCandles::build(QJsonObject{{"future_prices", prices}}, history(3, 10));
        const auto summary = PredictionCandles::summarize(*series);
        QVERIFY(summary);
        QCOMPARE(summary->confidence, confidence);
        QCOMPARE(summary->isUp, up);
        QCOMPARE(summary->trend, up ? QStringLiteral("偏多") : QStringLiteral("偏空"));
        QCOMPARE(summary->currentPrice, 10.0);
        QCOMPARE(summary->targetPrice, closes.last());
        // The first three candles are history alone. Without a forecast candle there is no target,
        // so no summary is returned.
        QVERIFY(!PredictionCandles::summarize(PredictionSeries{series->candles.mid(0, 3), 3, 0}));
    }

    // Each row holds an already computed text beside the expected one, so a single test body
    // covers several functions. The calls run while the table is being built, before
    // labelsAndNames() itself.
    void labelsAndNames_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four characters") << PredictionCandles::formatDate("Day1") << "Day1";
        QTest::newRow("date and time") << PredictionCandles::formatDate("2025-03-12 15:00:00") << "03-12";
        QTest::newRow("eight digits") << PredictionCandles::formatDate("20250312") << "03-12";
        QTest::newRow("model") << PredictionCandles::shortModelName("org/kronos-base_MERGED_lr1e-5") << "KRONOS-BASE";
        // The price is shown with two decimals and the change with one, with a plus sign for a
        // rise.
        QTest::newRow("target") << PredictionCandles::formatTarget(12.345, 5.61) << "~12.35 (+5.6%)";
        QTest::newRow("target that rounds to zero")
            << PredictionCandles::formatTarget(-0.001, -100) << "~0.00 (-100.0%)";
        QTest::newRow("preheated") << PredictionCandles::sourceLabel("batch_preload") << "预热";
        QTest::newRow("looked up") << PredictionCandles::sourceLabel("batch_lookup") << "实时";
    }

    void labelsAndNames()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // A stat_future list at the top level is still drawn, but its "model" field is ignored: the
    // name shown is "Ai" and not "M", and the base date stays empty.
    void onlyStatFutureAtTheTopShowsNoModel()
    {
        const QJsonObject payload{{"stat_future", QJsonArray{forecastRow("2025-01-02", 1, 2)}}, {"model", "m"}};
        const PredictionInfo info = PredictionCandles::infoOf(payload);
        QCOMPARE(info.model, QStringLiteral("Ai"));
        QCOMPARE(info.baseDate, QString());
        QVERIFY(PredictionCandles::build(payload, {}));
    }

    void theTooltipFlipsAndIsClamped()
    {
        // The box stands 16 to the right of the point and 51 above it: (100, 200) gives (116,
        // 149). Near the right edge it flips to the left, 700 - 146 = 554. In a canvas 270 wide,
        // flipping from 140 would give -6, so x is held at 136 instead. A point at height 20 would
        // give -31, which is raised to 4.
        const QSizeF canvas(800, 400);
        QCOMPARE(PredictionChart::tooltipPosition(100, 200, canvas), QPointF(116, 149));
        QCOMPARE(PredictionChart::tooltipPosition(700, 200, canvas), QPointF(554, 149));
        QCOMPARE(PredictionChart::tooltipPosition(140, 200, QSizeF(270, 400)), QPointF(136, 149));
        QCOMPARE(PredictionChart::tooltipPosition(100, 20, canvas), QPointF(116, 4));
        // A zero range, as with a flat price, must still give a positive step; otherwise the grid
        // lines would never advance.
        QCOMPARE(PredictionCandles::gridInterval(0), 1.0);
        QCOMPARE(PredictionCandles::gridInterval(30), 5.0);
        QCOMPARE(PredictionCandles::gridInterval(0.3), 0.1);
    }

    // --- the dialog ---

    void aForecastStoredTodayShowsAtOnce()
    {
        // A stored forecast has to be there before the dialog is built, because the constructor
        // decides from storage what to show. The view is therefore checked without waiting.
        await(StorageUtils::savePrediction(code, m_ai.forecastFor(code)));
        open();
        QCOMPARE(m_dialog->view(), View::Chart);
        // The k-line cache was cleared in init(), so at first the forecast's base candle is the
        // only history there is.
        QVERIFY(m_dialog->chartView()->hasChart());
        // The refreshed rows are drawn once the k-line refresh ends (two rows and the baseline).
        QCOMPARE(m_dialog->series().historyCount, 1);
        QTRY_COMPARE(m_dialog->series().historyCount, 3);
        // A forecast from storage must cost no request to the forecast service; only the k-line
        // server is asked.
        QVERIFY(m_ai.requests().isEmpty());
        QCOMPARE(m_journal.server->lastRequest().queryValue("limit"), QStringLiteral("5000"));
    }

    void theServiceCacheIsAskedFirst()
    {
        m_ai.setCached(code, true);
        open();
        QCOMPARE(m_dialog->view(), View::Connecting);
        QCOMPARE(m_dialog->queueTexts().first(), QStringLiteral("正在连接推演服务..."));
        QTRY_COMPARE(m_dialog->view(), View::Chart);
        // The full list of calls shows that a hit in the service's cache ends the search: no batch
        // lookup and no task follow. The forecast is then kept locally, so the next opening needs
        // no request.
        QCOMPARE(m_ai.calls(), QStringList{"GET /preload/a/600519"});
        QCOMPARE(StorageUtils::getPrediction(code), std::optional(m_ai.forecastFor(code)));
    }

    void aBatchLookupIsStoredInItsEnvelope()
    {
        // With nothing cached in the service, the lookup is the second step after the preload
        // miss.
        open();
        QTRY_COMPARE(m_dialog->view(), View::Chart);
        QCOMPARE(m_ai.calls(), (QStringList{"GET /preload/a/600519", "POST /batch_predict"}));
        // Unlike a preload hit, which is stored bare, this forecast is stored inside an envelope
        // with "source" and "data". The source has to survive because the label shown on the chart
        // is derived from it.
        const QJsonObject stored = *StorageUtils::getPrediction(code);
        QCOMPARE(stored.value("source"), QJsonValue("batch_lookup"));
        QCOMPARE(stored.value("data").toObject(), m_ai.forecastFor(code));
        QVERIFY(m_dialog->chartView()->infoTexts().contains(QStringLiteral("实时")));
    }

    // Preload and lookup miss: a task is queued, followed through the queue and drawn when done.
    void aQueuedTaskIsFollowedToItsForecast()
    {
        m_ai.setFailing(code);
        const QJsonObject inQueue{{"status", "queued"}, {"queue_position", 1}, {"total_pending", 3}};
        const QJsonObject running{{"status", "processing"}, {"total_pending", 2}};
        // Each state is repeated over five polls. At a period of 40 ms it stays for about 200 ms,
        // long enough for the repeated checks below to catch its texts; a state sent only once
        // could pass between two checks.
        m_ai.setTaskProgress({inQueue, inQueue, inQueue, inQueue, inQueue, running, running, running, running,
                              running, QJsonObject{{"status", "done"}}});
        open();
        QTRY_COMPARE(m_dialog->view(), View::Queue);
        QCOMPARE(m_dialog->queueTexts().first(), QStringLiteral("前方 1 人排队中"));
        const PendingTask *task = AiTaskTable::instance().find("a:600519");
        QVERIFY(task);
        QCOMPARE(task->message, QStringLiteral("已加入推演队列"));

        QTRY_COMPARE(m_dialog->queueTexts(), (QStringList{"前方 1 人排队中", "请耐心等待", "3 人"}));
        QTRY_COMPARE(m_dialog->queueTexts(), (QStringList{"正在执行AI形态分析...", "后方还有 2 人排队"}));
        QTRY_COMPARE(m_dialog->view(), View::Chart);
        QCOMPARE(m_dialog->taskStatus(), QStringLiteral("done"));
        QVERIFY(!m_dialog->isPolling());
        QCOMPARE(StorageUtils::getPrediction(code), std::optional(m_ai.forecastFor(code)));
        // The finished entry stays in the table, marked as notified because its result was already
        // shown in the open dialog.
        QVERIFY(AiTaskTable::instance().find("a:600519")->notified);
    }

    // The service may report a task as done in its first answer. There is then nothing to poll,
    // and the forecast is fetched from the service's cache or, failing that, computed by a direct
    // request.
    void aTaskDoneAtOnceIsFetched_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("from the service cache") << true << QStringList{"GET /preload/a/600519"};
        QTest::newRow("computed at once") << false << QStringList{"GET /preload/a/600519", "POST /fetch_and_predict"};
    }

    void aTaskDoneAtOnceIsFetched()
    {
        QFETCH(bool, cached);
        QFETCH(QStringList, after);
        m_ai.setFailing(code);
        m_ai.setAcceptance(QJsonObject{{"status", "done"}});
        // Two empty entries are needed, one for each look at the cache: the first when the dialog
        // opens, the second after the task is reported done. Only when the second also fails does
        // /fetch_and_predict follow.
        if (!cached) {
            // A cache entry without a forecast is no forecast.
            m_ai.enqueueReply("GET", "/preload/a/600519", FakeReply::json(QJsonObject{{"data", QJsonValue::Null}}));
            m_ai.enqueueReply("GET", "/preload/a/600519", FakeReply::json(QJsonObject{{"data", QJsonObject()}}));
        }
        open();
        QTRY_COMPARE(m_dialog->view(), View::Chart);
        // The first three calls are the preload, the batch lookup and the task request. They are
        // left out so that only what follows the answer is compared.
        QCOMPARE(m_ai.calls().mid(3), after);
        QCOMPARE(StorageUtils::getPrediction(code), std::optional(m_ai.forecastFor(code)));
    }

    // An HTTP error names its status, an answer that can't be used is reported as a failed
    // request, and a task that fails in the service shows the service's own reason. A valid JSON
    // answer without a task id belongs to the second kind, since nothing could be polled with it.
    void failuresShowTheirMessage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("status") << "/predict_async" << FakeReply::json(QJsonObject{}, 503) << "推演服务返回错误 (HTTP 503)";
        QTest::newRow("no task id") << "/predict_async" << FakeReply::json(QJsonObject{{"status", "queued"}})
                                    << "网络请求失败: 推演服务的回复无法识别";
        QTest::newRow("not JSON") << "/predict_async" << FakeReply::raw(200, "<html>busy</html>", "text/html")
                                  << "网络请求失败: 推演服务的回复无法识别";
        QTest::newRow("failed task") << "/task/task-1" << FakeReply::json(QJsonObject{{"status", "failed"}, {"error", "数据不足"}})
                                     << "推演失败: 数据不足";
    }

    void failuresShowTheirMessage()
    {
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        m_ai.setFailing(code);
        m_ai.setTaskProgress({QJsonObject{{"status", "queued"}}});
        // The reply is queued in front of the fake's normal behaviour and used once, so the retry
        // further down meets a working service again.
        m_ai.enqueueReply(path == "/predict_async" ? "POST" : "GET", path, reply);
        open();
        QTRY_COMPARE(m_dialog->view(), View::Error);
        QCOMPARE(m_dialog->errorText(), message);

        // "重试" asks again, forced, and the task goes on. A poll still on its way when the task failed may
        // answer after the click, so the forced request is waited for itself, not read off the view.
        const qsizetype asked = m_ai.requestsTo("POST", "/predict_async").size();
        buttonIn(m_dialog.get(), QStringLiteral("重试"))->click();
        QTRY_COMPARE(m_ai.requestsTo("POST", "/predict_async").size(), asked + 1);
        QCOMPARE(m_ai.requestsTo("POST", "/predict_async").last().jsonBody().toObject().value("force_refresh"), QJsonValue(true));
        QTRY_COMPARE(m_dialog->view(), View::Queue);
    }

    // Polls overlap when the service answers slower than the period: one that answers after the task has
    // failed leaves the failure shown and the polling stopped.
    void aPollAnsweringAfterTheFailureIsDropped()
    {
        m_ai.setFailing(code);
        m_ai.setTaskProgress({QJsonObject{{"status", "queued"}}});
        // The first poll is held and the second reports the failure, so the older answer arrives
        // last. This relies on the dialog sending its next poll without waiting for the previous
        // answer.
        m_ai.enqueueReply("GET", "/task/task-1", FakeReply::json(QJsonObject{{"status", "queued"}}).heldBack());
        m_ai.enqueueReply("GET", "/task/task-1", FakeReply::json(QJsonObject{{"status", "failed"}, {"error", "数据不足"}}));
        const auto polls = [](const QStringList &paths) { return paths.filter(QRegularExpression("/task/task-1$")).size(); };
        // Set up before the dialog so that it sees every reply let go. Once as many poll replies
        // are released as polls were sent, none is left that could still change the view, and the
        // checks after that are final.
        const DeferredReplyReleases releases;
        open();
        QTRY_COMPARE(m_dialog->view(), View::Error);
        m_ai.releaseHeld();

        // The slow poll's answer has been taken too, and those of any other poll on its way with it.
        QTRY_COMPARE(polls(releases.paths()), m_ai.requestsTo("GET", "/task/task-1").size());
        // Confirms that polls really did overlap; with a single poll the test would prove nothing.
        QVERIFY(m_ai.requestsTo("GET", "/task/task-1").size() >= 2);
        QCOMPARE(m_dialog->view(), View::Error);
        QCOMPARE(m_dialog->errorText(), QStringLiteral("推演失败: 数据不足"));
        QVERIFY(!m_dialog->isPolling());
    }

    // A poll that answers after the task was cancelled and the dialog closed brings no task back to be
    // polled in the background.
    void aPollAnsweringAfterACancelBringsNoTaskBack()
    {
        m_ai.setFailing(code);
        m_ai.setTaskProgress({QJsonObject{{"status", "queued"}}});
        m_ai.enqueueReply("GET", "/task/task-1", FakeReply::json(QJsonObject{{"status", "processing"}}).heldBack());
        const auto polls = [](const QStringList &paths) { return paths.filter(QRegularExpression("/task/task-1$")).size(); };
        const DeferredReplyReleases releases;
        open();
        // The poll must have reached the service before the task is cancelled, otherwise no late
        // answer would exist to be tested.
        QTRY_COMPARE(m_ai.heldCount(), 1);

        m_dialog->cancel();
        m_dialog.reset();
        // Checked once before the held answer is released and once after, so an entry that comes
        // back can be told from one that was never removed.
        QVERIFY(!AiTaskTable::instance().find("a:600519"));
        m_ai.releaseHeld();

        QTRY_COMPARE(polls(releases.paths()), m_ai.requestsTo("GET", "/task/task-1").size());
        QVERIFY(!AiTaskTable::instance().find("a:600519"));
    }

    // Given a plain-http address on another host, which would carry the token in the clear, then the
    // dialog names the address as unsafe and nothing reaches the network (the proxy) or the service.
    void anUnsafeAddressIsNamedAndNothingIsSent()
    {
        // Set up before the dialog so that it could record any connection attempt to the foreign
        // address. The fake service is checked as well, in case the request went to the earlier
        // address.
        RecordingProxy network;
        QVERIFY(network.isListening());
        AppConfig config = AppConfig::current();
        config.aiBaseUrl = QStringLiteral("http://10.1.2.3");
        AppConfig::setCurrent(config);

        open();

        QTRY_COMPARE(m_dialog->view(), View::Error);
        QCOMPARE(m_dialog->errorText(),
                 QStringLiteral("推演服务地址不安全：只能使用 https，或本机的 http 地址；未发送任何内容"));
        QCOMPARE(network.connectionCount(), 0);
        QVERIFY(m_ai.requests().isEmpty());
    }

    // Failed polls double the period up to its limit; another status changes nothing, and a poll that
    // works again does not shorten it.
    void failingPollsBackOff()
    {
        m_ai.setFailing(code);
        m_ai.setTaskProgress({QJsonObject{{"status", "queued"}}});
        open();
        QTRY_COMPARE(m_dialog->view(), View::Queue);
        QCOMPARE(m_dialog->pollInterval(), 40ms);
        // Two unreadable answers double the period twice: 40 to 80 to 160 ms.
        for (int i = 0; i < 2; ++i)
            m_ai.enqueueReply("GET", "/task/task-1", FakeReply::raw(200, "<html>", "text/html"));
        QTRY_COMPARE(m_dialog->pollInterval(), 160ms);
        m_ai.enqueueReply("GET", "/task/task-1", FakeReply::json(QJsonObject{}, 500));
        // Waiting for three more polls lets the 500 answer and normal answers pass before the
        // period is looked at again.
        const int polls = int(m_ai.requestsTo("GET", "/task/task-1").size());
        QTRY_VERIFY(m_ai.requestsTo("GET", "/task/task-1").size() >= polls + 3);
        QCOMPARE(m_dialog->pollInterval(), 160ms);
        // From 160 the next doubling gives 320, and the one after would give 640, which is cut to
        // 480. The limit is not itself a doubling of 40, so reaching exactly 480 shows that the
        // cut works. Failed polls don't end the task, so the queue stays in view.
        for (int i = 0; i < 4; ++i)
            m_ai.enqueueReply("GET", "/task/task-1", FakeReply::raw(200, "<html>", "text/html"));
        QTRY_COMPARE(m_dialog->pollInterval(), 480ms);
        QCOMPARE(m_dialog->view(), View::Queue);
    }

    // Destroying the dialog, unlike cancelling, keeps the task: its entry gets the background flag
    // and the table goes on polling in the dialog's place.
    void closingWhileQueuedLeavesTheTaskToTheBackground()
    {
        m_ai.setFailing(code);
        m_ai.setTaskProgress({QJsonObject{{"status", "queued"}}});
        open();
        QTRY_COMPARE(m_dialog->view(), View::Queue);
        m_dialog.reset();
        QVERIFY(AiTaskTable::instance().find("a:600519")->background);
        QVERIFY(AiTaskTable::instance().isBackgroundPolling());

        // Reopened, it takes the task back from the background.
        open();
        QTRY_COMPARE(m_dialog->view(), View::Queue);
        QVERIFY(!AiTaskTable::instance().find("a:600519")->background);
        // One request in total shows that the second dialog joined the running task and did not
        // queue another.
        QCOMPARE(m_ai.requestsTo("POST", "/predict_async").size(), 1);
    }

    void cancellingDropsTheTask()
    {
        m_ai.setFailing(code);
        m_ai.setTaskProgress({QJsonObject{{"status", "queued"}}});
        open();
        QTRY_COMPARE(m_dialog->view(), View::Queue);
        // The dialog only asks to be closed and leaves the closing to its owner, so the test
        // listens for the signal and destroys the dialog itself.
        QSignalSpy closed(m_dialog.get(), &KronosPredictionDialog::closeRequested);
        buttonIn(m_dialog.get(), QStringLiteral("取消预测"))->click();
        QCOMPARE(closed.size(), 1);
        m_dialog.reset();
        // Checked after the dialog is destroyed, since destruction is the moment when a task still
        // in the table would pass to the background.
        QCOMPARE(AiTaskTable::instance().find("a:600519"), nullptr);
        QVERIFY(!AiTaskTable::instance().isBackgroundPolling());
    }

    // An entry whose status is final can't be resumed. Without this rule a failed task would keep
    // the stock from ever getting a new forecast until the table is emptied.
    void aFinishedEntryIsReplacedByANewTask()
    {
        m_ai.setFailing(code);
        PendingTask finished;
        finished.taskId = QStringLiteral("old");
        finished.stockCode = code;
        finished.status = QStringLiteral("failed");
        AiTaskTable::instance().put("a:600519", finished);
        open();
        QTRY_COMPARE(m_dialog->view(), View::Queue);
        QCOMPARE(AiTaskTable::instance().find("a:600519")->taskId, QStringLiteral("task-1"));
    }

    // The stored forecast goes only once the service has taken the forced request.
    void aForcedRequestKeepsTheForecastUntilAccepted()
    {
        // The stock is not set to fail here, so the preload or the lookup would succeed if asked.
        // That the dialog reaches the error and then the queue shows that a forced request skips
        // both.
        await(StorageUtils::savePrediction(code, m_ai.forecastFor(code)));
        m_ai.setTaskProgress({QJsonObject{{"status", "queued"}}});
        open();
        m_ai.enqueueReply("POST", "/predict_async", FakeReply::json(QJsonObject{}, 500));
        buttonIn(m_dialog.get(), QStringLiteral("重新推演"))->click();
        QTRY_COMPARE(m_dialog->view(), View::Error);
        QVERIFY(StorageUtils::getPrediction(code));

        buttonIn(m_dialog.get(), QStringLiteral("重试"))->click();
        QTRY_COMPARE(m_dialog->view(), View::Queue);
        QCOMPARE(StorageUtils::getPrediction(code), std::nullopt);
    }

    // An answer after the close is kept in the table, without the background flag, and touches nothing.
    void anAnswerAfterTheCloseIsOnlyStored()
    {
        // Both look-ups must miss so that the dialog goes as far as requesting a task, which is
        // the answer held back.
        m_ai.setFailing(code);
        // The answer comes once the dialog is closed.
        m_ai.enqueueReply("POST", "/predict_async",
                          FakeReply::json(QJsonObject{{"task_id", "late"}, {"status", "queued"}}).heldBack());
        open();
        QTRY_COMPARE(m_ai.heldCount(), 1);
        m_dialog.reset();
        m_ai.releaseHeld();
        QTRY_VERIFY(AiTaskTable::instance().find("a:600519"));
        QCOMPARE(AiTaskTable::instance().find("a:600519")->taskId, QStringLiteral("late"));
        QVERIFY(!AiTaskTable::instance().find("a:600519")->background);
    }

    // The refresh is merged into the cache by day. 20240101 is replaced, so its close goes from 9
    // to 9.5; 20240103 is added; the row with "date" but no tradeDate is dropped. The result is in
    // rising order although the server sent the newest day first.
    void theKLineCacheKeepsOnlyDatedRows()
    {
        await(StorageUtils::saveKLineData(code, {row(20240101, 9)}));
        m_journal.server->setReply("GET", kLinePath, FakeReply::envelope(QJsonArray{
            row(20240103, 11), QJsonObject{{"date", "2024-01-04"}, {"close", 1}}, row(20240101, 9.5)}));
        await(StorageUtils::savePrediction(code, m_ai.forecastFor(code)));
        open();
        QTRY_COMPARE(StorageUtils::getKLineData(code)->size(), 2);
        const QList<QJsonObject> rows = *StorageUtils::getKLineData(code);
        QCOMPARE(rows.first().value("close").toDouble(), 9.5);
        QCOMPARE(rows.last().value("tradeDate").toInteger(), qint64(20240103));
    }

    void theChartShowsItsSummaryAndCrosshair()
    {
        await(StorageUtils::saveKLineData(code, history(3, 10)));
        // An empty refresh leaves the three cached rows as the whole history, so the counts and
        // prices below are fixed.
        m_journal.server->setReply("GET", kLinePath, FakeReply::envelope(QJsonArray()));
        await(StorageUtils::savePrediction(code, QJsonObject{{"model", "m"}, {"future_prices", QJsonArray{11, 12, 13}}}));
        open();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        PredictionChartView *view = m_dialog->chartView();
        // The last close is 10 and the last forecast 13, hence +30.0%. All three steps rise, which
        // gives 95%.
        QTRY_COMPARE(view->summaryTexts(), (QStringList{"偏多(95%)", "10.00", "~13.00 (+30.0%)", "~10.00", "10.00 ~ 13.00"}));
        QCOMPARE(view->infoTexts(), (QStringList{"M", "实时", "3根", "3天"}));
        PredictionChart *chart = view->chart();
        // Candles 0 to 2 are history and 3 to 5 forecast, so four slots from the left margin lands
        // on index 4, inside the forecast.
        chart->updateCrosshair(QPointF(PredictionChart::leftMargin + 4 * chart->slotWidth(), chart->height() / 2.0));
        QCOMPARE(chart->hoveredIndex(), 4);
        // A point off the candles must clear the selection, reported as -1, and not keep the last
        // candle.
        chart->updateCrosshair(QPointF(5, 10));
        QCOMPARE(chart->hoveredIndex(), -1);
        buttonIn(view, QStringLiteral("-"))->click();
        QVERIFY(!view->summaryShown());
    }

    // The summary card stands beside the forecast, never over its candles or the "推演→" label: at the
    // dialog's full size, in the least window (800 x 600 less the dialog's margins) and narrower still,
    // with a long history and with one too short to hold the card.
    void theSummaryCoversNoForecast_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("historyRows");

        QTest::newRow("full size, 120 days") << KronosPredictionDialog::dialogSize << 120;
        // The least window less the margins: 800 - 48 = 752 and 600 - 48 = 552.
        QTest::newRow("least window, 120 days") << QSize(752, 552) << 120;
        QTest::newRow("narrow, 120 days") << QSize(600, 460) << 120;
        QTest::newRow("full size, 3 days") << KronosPredictionDialog::dialogSize << 3;
        QTest::newRow("least window, 3 days") << QSize(752, 552) << 3;
    }

    // Compares rectangles in the chart's coordinates after the last redraw. The k-line reply is
    // held until the window is exposed, so the card is also tested against a chart that changes
    // after its first layout.
    void theSummaryCoversNoForecast()
    {
        QFETCH(QSize, size);
        QFETCH(int, historyRows);
        // The newest day comes with the k-line refresh, once the dialog is shown: the chart is drawn again.
        await(StorageUtils::saveKLineData(code, history(historyRows - 1, 10)));
        m_journal.server->setReply(
            "GET", kLinePath, FakeReply::envelope(QJsonArray{row(20240101 + historyRows - 1, 10)}).heldBack());
        await(StorageUtils::savePrediction(
            code, QJsonObject{{"model", "m"}, {"future_prices", QJsonArray{11, 12, 13, 12.5, 14}}}));
        open();
        m_dialog->resize(size);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        QTRY_COMPARE(m_journal.server->heldCount(), 1);
        m_journal.server->releaseHeld();
        PredictionChartView *view = m_dialog->chartView();
        PredictionChart *chart = view->chart();
        auto *card = view->findChild<QWidget *>(QStringLiteral("predictionSummaryCard"));
        // The row count in the info line is the sign that the refreshed day has been drawn;
        // measuring earlier would use the old layout.
        QTRY_VERIFY(view->infoTexts().contains(QString::number(historyRows) + QStringLiteral("根")));
        QVERIFY(card->isVisible());
        // The card's size hint grows once its contents are laid out, so the test waits for a real
        // height before comparing. Equal heights mean that nothing in the card is cut off.
        QTRY_VERIFY(card->sizeHint().height() > 100);
        QCOMPARE(card->height(), card->sizeHint().height());

        // The card and the chart need not share a parent, so the card's corner is mapped into the
        // chart first. mapFrom() requires the card's parent to be an ancestor of the chart.
        const QRect shown(chart->mapFrom(card->parentWidget(), card->geometry().topLeft()), card->size());
        QVERIFY(chart->rect().contains(shown));
        // An empty rectangle intersects nothing, so without this check the overlap test below
        // would pass even if no forecast were drawn.
        QVERIFY(!chart->forecastArea().isEmpty());
        QVERIFY2(!QRectF(shown).intersects(chart->forecastArea()), "over the forecast candles");
        QVERIFY2(!QRectF(shown).intersects(chart->separatorLabelRect()), "over the \"推演→\" label");
    }

    // --- consent ---

    void agreeingOnceOpensNowAndLater()
    {
        // The caller has to be visible when the answer is taken;
        // aCallerGoneMeanwhileGetsNoDialog() shows what happens otherwise.
        QWidget caller;
        caller.show();
        AiPredictionHelper::checkAndOpen(&caller, "a", code, "贵州茅台");
        QTRY_VERIFY(visibleButton(QStringLiteral("同意，进入")));
        visibleButton(QStringLiteral("同意，进入"))->click();
        QTRY_VERIFY(openDialog());
        QVERIFY(StorageUtils::getAiTermsAgreed());
        // Stands in for the dialog's own close button: whatever hosts the dialog must react to
        // this signal by closing.
        emit openDialog()->closeRequested();
        QTRY_VERIFY(!openDialog());

        AiPredictionHelper::checkAndOpen(&caller, "a", code, "贵州茅台");
        QTRY_VERIFY(openDialog());
        // Checked after the dialog is open, when a second question would already have appeared.
        QVERIFY(!visibleButton(QStringLiteral("同意，进入")));
        emit openDialog()->closeRequested();
        QTRY_VERIFY(!openDialog());
    }

    void refusingOpensAndStoresNothing()
    {
        QWidget caller;
        caller.show();
        AiPredictionHelper::checkAndOpen(&caller, "a", code, "贵州茅台");
        QTRY_VERIFY(visibleButton(QStringLiteral("不同意")));
        // The window is remembered before the click, since the button can't be looked up once the
        // question is closing. QPointer turns null when the window is deleted, which a plain
        // pointer would not show.
        const QPointer<QWidget> consent = visibleButton(QStringLiteral("不同意"))->window();
        visibleButton(QStringLiteral("不同意"))->click();
        // The question goes once the answer has been taken.
        QTRY_VERIFY(!consent);
        QVERIFY(!openDialog());
        QVERIFY(!StorageUtils::getAiTermsAgreed());
    }

    // The caller is hidden and not destroyed. The agreement is still stored, as it was given, but
    // no dialog opens over a window that is no longer shown.
    void aCallerGoneMeanwhileGetsNoDialog()
    {
        auto caller = std::make_unique<QWidget>();
        caller->show();
        QWidget *host = caller.get();
        AiPredictionHelper::checkAndOpen(host, "a", code, "贵州茅台");
        QTRY_VERIFY(visibleButton(QStringLiteral("同意，进入")));
        // Fetched before the caller is hidden: visibleButton() skips hidden windows, and the
        // question might disappear together with its caller.
        QAbstractButton *agree = visibleButton(QStringLiteral("同意，进入"));
        caller->hide();
        agree->click();
        // Stored at once with the answer, after which the caller is looked at.
        QTRY_VERIFY(StorageUtils::getAiTermsAgreed());
        QVERIFY(!openDialog());
    }

private:
    // Builds the dialog without showing it; its work starts in the constructor, so storage,
    // replies and configuration must be prepared beforehand. The market "a" and the code form the
    // table key "a:600519". Being neither a slot nor a test, it is not run by Qt Test.
    void open()
    {
        m_dialog = std::make_unique<KronosPredictionDialog>(code, QStringLiteral("贵州茅台"), QStringLiteral("a"));
        m_dialog->resize(KronosPredictionDialog::dialogSize);
    }

    FakeAiService m_ai;
    JournalServerFixture m_journal;
    // Declared last and so destroyed first, while both servers it may still be talking to exist.
    std::unique_ptr<KronosPredictionDialog> m_dialog;
};

// The test class uses Q_OBJECT inside a .cpp, so the file made by moc has to be included after the
// class, as the last line does.
VORNIC_TEST_MAIN(KronosPredictionDialogTest)
#include "tst_kronos_prediction_dialog.moc"
