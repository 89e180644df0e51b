/*
 * Shows one stock's forecast and runs the request for it. A stored forecast is shown at once;
 * otherwise findForecast() tries the service's cache, a batch lookup and a task already in
 * AiTaskTable before requestTask() asks for a new one. pollTask() then follows the task until a
 * forecast reaches showForecast(). The page on screen follows from m_status, m_loading and m_error
 * through view(), so these are set before render() is called. The coroutines can outlive the
 * dialog: they copy what they need beforehand and test a QPointer before touching members after a
 * wait.
 */
#include "features/ai_prediction/presentation/kronos_prediction_dialog.h"

#include "shared/theme/app_theme.h"
#include "app_simple/services/api_service.h"
#include "core/utils/storage_utils.h"
#include "features/ai_prediction/bloc/ai_task_table.h"
#include "features/ai_prediction/data/ai_prediction_client.h"
#include "features/ai_prediction/presentation/prediction_chart_view.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"
#include "shared/navigation/area_routes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The notification bell opens the forecast by name: it lies below the areas.
const AreaRoutes::Dialog kAiPredictionRoute(AreaRoutes::aiPrediction, [](QWidget *context,
                                                                         const QVariantMap &arguments) {
    // An argument that is missing from the map arrives as an empty string.
    return KronosPredictionDialog::open(context, arguments.value(QStringLiteral("stockCode")).toString(),
                                        arguments.value(QStringLiteral("stockName")).toString(),
                                        arguments.value(QStringLiteral("market")).toString());
});

namespace {

// Each dialog copies this when it is constructed, so setTiming() affects only dialogs opened
// afterwards.
KronosPredictionDialog::Timing g_timing;

const QString queued = QStringLiteral("queued");
const QString processing = QStringLiteral("processing");
const QString done = QStringLiteral("done");
const QString failedStatus = QStringLiteral("failed");

// The k-line cache keeps only rows whose tradeDate is an integer, which the charts need; the key orders
// them by day.
std::optional<QString> dayKeyOf(const QJsonObject &row)
{
    const QJsonValue day = row.value(QStringLiteral("tradeDate"));
    const double value = day.toDouble();
    if (!day.isDouble() || value != std::floor(value) || std::abs(value) > 1e15)
        return std::nullopt;
    return QString::number(qint64(value));
}

QList<QJsonObject> mergedRows(const QList<QJsonObject> &cached, const QList<QJsonObject> &fetched)
{
    // insert() replaces the row of an equal key, so taking the cached rows first lets a fetched
    // row win for the same day. values() gives the rows in the order of the keys as text, which is
    // the order of the days while the keys have equally many digits.
    QMap<QString, QJsonObject> byDay;
    for (const QList<QJsonObject> *rows : {&cached, &fetched}) {
        for (const QJsonObject &row : *rows) {
            if (const std::optional<QString> key = dayKeyOf(row))
                byDay.insert(*key, row);
        }
    }
    return byDay.values();
}

// Gives the callers an object to store whatever the result was: an object stays as it is, and an
// array [1,2] becomes {"data":[1,2]}.
QJsonObject wrapped(const QJsonValue &result)
{
    return result.isObject() ? result.toObject() : QJsonObject{{QStringLiteral("data"), result}};
}

QPushButton *textButton(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; }")
                              .arg(AppTheme::css(colour)));
    return button;
}

} // namespace

// Members are initialised in the order of their declaration, not of this list. m_symbol, m_key and
// m_pollInterval are worked out from other members, because the parameters have been moved from by
// then, so those others must be declared before them.
KronosPredictionDialog::KronosPredictionDialog(QString stockCode, QString stockName, QString market,
                                               QWidget *parent)
    : QWidget(parent)
    , m_stockCode(std::move(stockCode))
    , m_stockName(std::move(stockName))
    , m_market(std::move(market))
    , m_symbol(AiPredictionClient::symbolOf(m_stockCode))
    , m_key(AiTaskTable::keyOf(m_market, m_stockCode))
    , m_timing(g_timing)
    , m_pollInterval(m_timing.poll)
{
    setObjectName(QStringLiteral("kronosPredictionDialog"));
    // Without this attribute a QWidget subclass does not paint the background given in its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#kronosPredictionDialog { background: %1; border-radius: 16px; }")
                      .arg(AppTheme::css(AppTheme::surface())));
    resize(dialogSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    m_chartView = new PredictionChartView;
    m_body = new LoadStateView(m_chartView, this);
    m_queueCard = buildQueueCard();
    m_body->setLoadingView(m_queueCard);
    m_body->setErrorIcon(PageIcons::pixmap(PageIcons::Shape::Error, AppTheme::errorRed(), 40));
    m_body->setErrorInk(AppTheme::errorRed());
    m_body->setRetry(QStringLiteral("重试"), [this] { retry(); });
    column->addWidget(m_body, 1);

    connect(&m_pollTimer, &QTimer::timeout, this, [this] { pollTask(); });

    // Not awaited: the forecast below is drawn from the rows already stored, and
    // onKLinesRefreshed() is called once the fetch has ended.
    refreshKLines();
    if (const std::optional<QJsonObject> cached = StorageUtils::getPrediction(m_stockCode)) {
        m_openedWithForecast = true;
        showForecast(*cached);
        return;
    }
    render();
    findForecast();
}

// Closing by any way: a running task is left to the background poll.
KronosPredictionDialog::~KronosPredictionDialog()
{
    // After cancel() the status is empty and this test fails, so a cancelled prediction is not
    // handed over.
    if (taskRunning()) {
        if (PendingTask *task = AiTaskTable::instance().find(m_key)) {
            task->background = true;
            AiTaskTable::instance().startBackgroundPolling();
        }
    }
    stopPolling();
}

QCoro::Task<> KronosPredictionDialog::open(QWidget *context, QString stockCode, QString stockName, QString market)
{
    auto *overlay = new OverlayDialog(context, {.maxWidth = dialogSize.width(), .maxHeight = dialogSize.height(), .fill = true});
    auto *dialog = new KronosPredictionDialog(std::move(stockCode), std::move(stockName), std::move(market));
    overlay->setPanel(dialog);
    // The dialog does not know its overlay. It only emits closeRequested, from cancel() and
    // requestClose() alike, and this connection turns that into a pop.
    connect(dialog, &KronosPredictionDialog::closeRequested, overlay, [overlay] { overlay->pop(); });
    co_await overlay->showForResult();
}

void KronosPredictionDialog::setTiming(Timing timing)
{
    g_timing = timing;
}

QWidget *KronosPredictionDialog::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(TextLabel::sized(QStringLiteral("✦"), AppTheme::TextStyle::Title,
                                    AppTheme::predictionAccent(), header));
    row->addWidget(TextLabel::elided(QStringLiteral("AI 形态分析 - %1(%2)").arg(m_stockName, m_stockCode),
                                     AppTheme::TextStyle::HeadingSmall,
                                     AppTheme::textColor(AppTheme::TextStyle::Title), header, true),
                   1);
    QPushButton *again = textButton(QStringLiteral("↻ 重新推演"), AppTheme::predictionAccent(), header);
    connect(again, &QPushButton::clicked, this, &KronosPredictionDialog::refresh);
    row->addWidget(again);
    QPushButton *close = textButton(QStringLiteral("✕"), AppTheme::secondaryText(), header);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(QStringLiteral("关闭窗口"));
    connect(close, &QPushButton::clicked, this, &KronosPredictionDialog::requestClose);
    row->addWidget(close);
    return header;
}

QWidget *KronosPredictionDialog::buildQueueCard()
{
    auto *page = new QWidget;
    auto *centre = new QVBoxLayout(page);
    auto *card = new QWidget(page);
    card->setObjectName(QStringLiteral("queueCard"));
    card->setFixedWidth(420);
    card->setStyleSheet(QStringLiteral("#queueCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(AppTheme::css(AppTheme::predictionAccentBackground()),
                                 AppTheme::css(AppTheme::predictionAccentBorder())));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(10);

    auto *indicator = new QWidget(card);
    auto *stack = new QStackedLayout(indicator);
    // In the default mode only the current widget would be visible. StackAll shows both, so the
    // queue number stands in the middle of the spinner.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_spinner = new Spinner(indicator, 48);
    m_positionBadge = TextLabel::sized(QString(), AppTheme::TextStyle::Subtitle, AppTheme::predictionAccent(),
                                       indicator, true);
    m_positionBadge->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_positionBadge);
    stack->addWidget(m_spinner);
    indicator->setFixedSize(48, 48);
    column->addWidget(indicator, 0, Qt::AlignHCenter);

    m_queueTitle = TextLabel::sized(QString(), AppTheme::TextStyle::Subtitle, AppTheme::predictionAccent(),
                                    card, true);
    m_queueSubtitle
        = TextLabel::sized(QString(), AppTheme::TextStyle::BodySmall, AppTheme::secondaryText(), card);
    for (QLabel *label : {m_queueTitle, m_queueSubtitle}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }

    m_queueBox = new QWidget(card);
    auto *box = new QVBoxLayout(m_queueBox);
    box->setContentsMargins(12, 8, 12, 8);
    // Writes the new value label into the member passed by reference, for renderQueue() to fill
    // later, and returns the row so that its label and value can be hidden together.
    const auto queueRow = [this](const QString &label, QLabel *&value) {
        auto *row = new QWidget(m_queueBox);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            TextLabel::sized(label, AppTheme::TextStyle::BodySmall, AppTheme::secondaryText(), row));
        layout->addStretch();
        value = TextLabel::sized(QString(), AppTheme::TextStyle::BodySmall, AppTheme::predictionAccent(), row,
                                 true);
        layout->addWidget(value);
        m_queueBox->layout()->addWidget(row);
        return row;
    };
    queueRow(QStringLiteral("当前排队总数"), m_queueTotal);
    m_processingRow = queueRow(QStringLiteral("正在执行中"), m_processingText);
    column->addWidget(m_queueBox);

    column->addWidget(TextLabel::sized(QStringLiteral("关闭窗口不影响预测，完成后将通知您"),
                                       AppTheme::TextStyle::Caption, AppTheme::caution(), card),
                      0, Qt::AlignHCenter);
    QPushButton *cancel = textButton(QStringLiteral("取消预测"), AppTheme::secondaryText(), card);
    connect(cancel, &QPushButton::clicked, this, &KronosPredictionDialog::cancel);
    column->addWidget(cancel, 0, Qt::AlignHCenter);

    centre->addStretch();
    centre->addWidget(card, 0, Qt::AlignHCenter);
    centre->addStretch();
    return page;
}

// Names the stock only; the task id and the status are the caller's to fill in. Callers build it
// before they wait, since the members it reads may be gone afterwards.
PendingTask KronosPredictionDialog::newTask() const
{
    PendingTask task;
    task.stockCode = m_stockCode;
    task.stockName = m_stockName;
    task.market = m_market;
    return task;
}

// An empty status means that there is no task. Whatever is not one of the two end states counts as
// running, including a status this code has no name for, so such a task stays on the queue page
// and goes on being polled.
bool KronosPredictionDialog::taskRunning() const
{
    return !m_status.isEmpty() && m_status != done && m_status != failedStatus;
}

// The order of the tests is the priority: a running task hides the loading flag and an error, and
// loading hides an error. With the status "failed", no loading and an error set, the first two
// tests fall through and the error page is shown.
KronosPredictionDialog::View KronosPredictionDialog::view() const
{
    if (taskRunning())
        return View::Queue;
    if (m_loading)
        return View::Connecting;
    if (m_error)
        return View::Error;
    return View::Chart;
}

void KronosPredictionDialog::render()
{
    switch (view()) {
    case View::Connecting:
    case View::Queue:
        // Connecting and waiting share one card, so its texts have to be set anew before it is
        // shown.
        renderQueue();
        m_body->showLoading();
        return;
    case View::Error:
        m_body->showError(*m_error);
        return;
    case View::Chart:
        m_body->showContent();
        return;
    }
}

void KronosPredictionDialog::renderQueue()
{
    const bool connecting = !taskRunning();
    // True for "queued" and also for an unfamiliar running status, which then gets the queue's
    // title and badge.
    const bool inQueue = !connecting && m_status != processing;
    m_spinner->setVisible(true);
    m_positionBadge->setVisible(inQueue);
    // The position counts the tasks ahead, starting at 0: with 2 ahead the badge shows 3, this
    // task's own place, while the title speaks of the 2 in front.
    m_positionBadge->setText(QString::number(m_queuePosition + 1));
    if (connecting) {
        m_queueTitle->setText(QStringLiteral("正在连接推演服务..."));
        m_queueSubtitle->setText(QStringLiteral("请耐心等待"));
    } else if (!inQueue) {
        m_queueTitle->setText(QStringLiteral("正在执行AI形态分析..."));
        m_queueSubtitle->setText(m_totalPending < 1 ? QStringLiteral("请耐心等待（约1-2分钟）")
                                                    : QStringLiteral("后方还有 %1 人排队").arg(m_totalPending));
    } else {
        m_queueTitle->setText(QStringLiteral("前方 %1 人排队中").arg(m_queuePosition));
        m_queueSubtitle->setText(QStringLiteral("请耐心等待"));
    }
    // Tied to the exact status "queued", so the box stays hidden while connecting, while
    // processing and when nobody is pending.
    m_queueBox->setVisible(m_status == queued && m_totalPending > 0);
    m_queueTotal->setText(QStringLiteral("%1 人").arg(m_totalPending));
    m_processingRow->setVisible(!m_processing.isEmpty());
    m_processingText->setText(m_processing.join(QStringLiteral("、")));
}

QStringList KronosPredictionDialog::queueTexts() const
{
    QStringList texts{m_queueTitle->text(), m_queueSubtitle->text()};
    // isVisibleTo() asks whether the box would be seen if the card were, so the answer is right
    // even while the card itself is not on screen. isVisible() would be false then.
    if (m_queueBox->isVisibleTo(m_queueCard)) {
        texts.append(m_queueTotal->text());
        if (m_processingRow->isVisibleTo(m_queueCard))
            texts.append(m_processingText->text());
    }
    return texts;
}

// Leaves m_status alone. If it still named a running task, view() would keep the queue page in
// front of the chart, so a caller that has followed a task sets "done" or clears the status first.
void KronosPredictionDialog::showForecast(const QJsonObject &payload)
{
    m_payload = payload;
    m_loading = false;
    rebuildCandles();
    render();
}

void KronosPredictionDialog::rebuildCandles()
{
    if (!m_payload)
        return;
    const std::optional<PredictionSeries> series
        = PredictionCandles::build(*m_payload, StorageUtils::getKLineData(m_stockCode).value_or(QList<QJsonObject>()));
    // When the payload and the rows give no series, m_series and the chart keep what they had.
    if (!series)
        return;
    m_series = *series;
    m_chartView->present(m_payload, m_series);
}

void KronosPredictionDialog::onKLinesRefreshed()
{
    // A dialog that opened without a stored forecast draws its chart from showForecast(), with the
    // rows stored at that moment.
    if (m_openedWithForecast)
        rebuildCandles();
}

void KronosPredictionDialog::fail(const AiServiceError &error)
{
    m_loading = false;
    m_error = error.dialogText();
    render();
}

// The rows are fetched by symbol and kept under the stock code, as the charts read them.
QCoro::Task<> KronosPredictionDialog::refreshKLines()
{
    // Turns null when the dialog is destroyed during a wait. The stock code is copied for the same
    // reason: the rows are saved even if the dialog has closed by then.
    QPointer guard(this);
    const QString code = m_stockCode;
    const ApiService api;
    const ApiResult<QList<QJsonObject>> rows = co_await api.getKLineData(m_symbol, kLineRowLimit);
    // A failed or empty fetch leaves the stored rows untouched.
    if (rows && !rows->isEmpty()) {
        const QList<QJsonObject> cached = StorageUtils::getKLineData(code).value_or(QList<QJsonObject>());
        co_await StorageUtils::saveKLineData(code, mergedRows(cached, *rows));
    }
    if (guard)
        guard->onKLinesRefreshed();
}

QCoro::Task<> KronosPredictionDialog::findForecast()
{
    QPointer guard(this);
    const QString code = m_stockCode;
    const QString symbol = m_symbol;
    const AiPredictionClient client;
    const AiResult<AiPredictionClient::Preload> preload
        = co_await client.preload(m_market, symbol, AiPredictionClient::preloadWhenOpening);
    if (!guard)
        co_return;
    // An empty object counts as no forecast: for {} the search goes on with the batch lookup, just
    // as after a failed call.
    if (preload && preload->prediction.isObject() && !preload->prediction.toObject().isEmpty()) {
        const QJsonObject forecast = preload->prediction.toObject();
        // Saving needs only the copied code, so it completes even if the dialog closes meanwhile;
        // showing needs the dialog, hence the second test of the guard.
        co_await StorageUtils::savePrediction(code, forecast);
        if (guard)
            guard->showForecast(forecast);
        co_return;
    }

    const QStringList symbols{symbol};
    const AiResult<AiPredictionClient::Batch> batch
        = co_await client.batchPredict(symbols, AiPredictionClient::batchLookupWait);
    if (!guard)
        co_return;
    // A failed lookup is treated like one without results. Errors of these two lookups don't reach
    // the user; the search simply moves on to the task.
    const QList<std::pair<QString, QJsonValue>> results = batch ? batch->results : QList<std::pair<QString, QJsonValue>>();
    for (const auto &[answered, result] : results) {
        // toObject() gives an empty object for null or any other type, so such an entry is skipped
        // by the test below.
        const QJsonObject forecast = result.toObject();
        if (answered != symbol || forecast.isEmpty() || !forecast.contains(QStringLiteral("predictions")))
            continue;
        // The lookup gives the bare forecast, so it is put under "data" with its origin beside it.
        // For the symbol 00700 the stored entry is
        // {"source":"batch_lookup","symbol":"00700","data":{...}}.
        const QJsonObject entry{{QStringLiteral("source"), QStringLiteral("batch_lookup")},
                                {QStringLiteral("symbol"), symbol},
                                {QStringLiteral("data"), forecast}};
        co_await StorageUtils::savePrediction(code, entry);
        if (guard)
            guard->showForecast(entry);
        co_return;
    }

    AiTaskTable &table = AiTaskTable::instance();
    if (PendingTask *task = table.find(m_key)) {
        // A task that has ended is of no use for following, so it is dropped and a new request is
        // made below.
        if (task->isDone() || task->isFailed()) {
            table.remove(m_key);
        } else if (task->isActive()) {
            // Takes over a task that is still active, such as one left by an earlier dialog whose
            // destructor set this flag. Returning here keeps a second request for the same stock
            // from being sent.
            task->background = false;
            m_taskId = task->taskId;
            m_status = task->status;
            m_queuePosition = task->queuePosition;
            m_loading = false;
            startPolling();
            render();
            co_return;
        }
    }
    co_await requestTask(false);
}

QCoro::Task<> KronosPredictionDialog::requestTask(bool force)
{
    QPointer guard(this);
    const QString code = m_stockCode;
    const QString key = m_key;
    // Built now, while the members can still be read; after the wait only the local copies are
    // sure to exist.
    PendingTask task = newTask();
    m_status.clear();
    m_queuePosition = 0;
    m_error.reset();
    render();

    const AiResult<AiPredictionClient::Accepted> accepted
        = co_await AiPredictionClient().predictAsync(m_symbol, m_market, force);
    // Nothing has been put into the table at this point, so a refused request leaves no task
    // behind. With the dialog gone, the error is dropped.
    if (!accepted) {
        if (guard)
            guard->fail(accepted.error());
        co_return;
    }
    // Today's forecast goes only once the service has taken the new request.
    if (force)
        co_await StorageUtils::deletePrediction(code);
    // The forecast exists already, so no task is recorded or polled and loadFinished() fetches it
    // directly.
    if (accepted->status == done) {
        if (!guard)
            co_return;
        m_taskId = accepted->taskId;
        m_status = done;
        co_await loadFinished();
        co_return;
    }
    task.taskId = accepted->taskId;
    task.status = accepted->status;
    task.queuePosition = accepted->queuePosition;
    task.message = accepted->message;
    // Comes before the guard is tested: the service has taken the task, so it is recorded even if
    // the dialog closed during the request, and findForecast() can pick it up when the dialog is
    // opened again.
    AiTaskTable::instance().put(key, task);
    if (!guard)
        co_return;
    m_taskId = task.taskId;
    m_status = task.status;
    m_queuePosition = task.queuePosition;
    m_loading = false;
    startPolling();
    render();
}

// A finished task's forecast: from the service's cache, else computed at once. A cache entry without a
// forecast is no forecast and is not kept.
QCoro::Task<> KronosPredictionDialog::loadFinished()
{
    QPointer guard(this);
    const QString code = m_stockCode;
    const AiResult<AiPredictionClient::Preload> preload
        = co_await AiPredictionClient().preload(m_market, m_symbol, AiPredictionClient::preloadOfFinishedTask);
    if (preload && preload->prediction.isObject() && !preload->prediction.toObject().isEmpty()) {
        const QJsonObject forecast = preload->prediction.toObject();
        co_await StorageUtils::savePrediction(code, forecast);
        if (!guard)
            co_return;
        m_status = done;
        showForecast(forecast);
        co_return;
    }
    // A failed preload and one without a forecast both lead here.
    if (guard)
        co_await guard->fetchSync();
}

QCoro::Task<> KronosPredictionDialog::fetchSync()
{
    QPointer guard(this);
    const QString code = m_stockCode;
    const AiResult<AiPredictionClient::Forecast> forecast
        = co_await AiPredictionClient().fetchAndPredict(m_symbol, m_market);
    if (!forecast) {
        if (guard)
            guard->fail(forecast.error());
        co_return;
    }
    // An empty payload is not stored, so the next opening searches again instead of finding an
    // empty forecast.
    if (!forecast->payload.isEmpty())
        co_await StorageUtils::savePrediction(code, forecast->payload);
    if (!guard)
        co_return;
    // pollTask() can lead here through loadFinished() while the status still names a running task;
    // left in place, it would keep the queue page up instead of the chart.
    m_status.clear();
    showForecast(forecast->payload);
}

void KronosPredictionDialog::startPolling()
{
    // The new round makes the answers to polls sent earlier stale, so pollTask() drops them. The
    // timer first fires after one whole period, and a period lengthened by backOff() goes back to
    // the normal one.
    ++m_pollRound;
    m_pollTimer.stop();
    m_pollInterval = m_timing.poll;
    m_pollTimer.start(m_pollInterval);
}

void KronosPredictionDialog::stopPolling()
{
    // Stopping the timer does not call back a request already on its way; the changed round is
    // what makes its answer be ignored.
    ++m_pollRound;
    m_pollTimer.stop();
}

void KronosPredictionDialog::backOff()
{
    // Doubles the period up to the maximum: with a poll period of 2 s and a maximum of 10 s it
    // goes 2, 4, 8, 10 and stays there. std::clamp requires that maxPoll is not below poll. The
    // longer period lasts until startPolling() is called again.
    const auto next = std::clamp(m_pollInterval * 2, m_timing.poll, m_timing.maxPoll);
    if (next == m_pollInterval)
        return;
    m_pollInterval = next;
    m_pollTimer.start(m_pollInterval);
}

QCoro::Task<> KronosPredictionDialog::pollTask()
{
    if (m_taskId.isEmpty())
        co_return;
    QPointer guard(this);
    const QString code = m_stockCode;
    const QString key = m_key;
    PendingTask fresh = newTask();
    fresh.taskId = m_taskId;
    // Noted before the request is sent, to be compared with the dialog's current round when the
    // answer arrives.
    const quint64 round = m_pollRound;
    const AiResult<AiPredictionClient::TaskState> state = co_await AiPredictionClient().taskStatus(m_taskId);
    // Polls overlap when the service answers slower than the period. One that answers after the polling
    // stopped or started over (the task failed, finished or was asked for again) would bring a task that
    // has ended back to the queue, with nothing polling it any more.
    if (guard && guard->m_pollRound != round)
        co_return;
    if (!state) {
        // Only a call that failed without an HTTP status, such as a time-out, lengthens the
        // period. No error here ends the task: the timer keeps running and the next tick asks
        // again.
        if (guard && state.error().kind == AiServiceError::Kind::Failure)
            guard->backOff();
        co_return;
    }
    AiTaskTable &table = AiTaskTable::instance();
    PendingTask *task = table.find(key);
    if (!task) {
        // The dialog has gone and its task with it (cancelled): an answer that comes after that brings none back.
        if (!guard)
            co_return;
        // The open dialog still follows this task, so a missing entry is put back; without one the
        // destructor would have nothing to hand to the background polling.
        table.put(key, fresh);
        task = table.find(key);
    }
    // What is written through `task` is written before the next wait, because the table can change
    // while this coroutine is suspended and the pointer may then no longer be valid.
    task->status = state->status;
    task->queuePosition = state->queuePosition;
    task->message = state->message;

    // "done" with a result needs no further call. A result that is missing altogether is left to
    // the second test for "done" below.
    if (state->status == done && !state->predictionResult.isUndefined()) {
        const QJsonObject forecast = wrapped(state->predictionResult);
        task->notified = true;
        if (!forecast.isEmpty())
            co_await StorageUtils::savePrediction(code, forecast);
        if (!guard)
            co_return;
        stopPolling();
        m_status = done;
        showForecast(forecast);
        co_return;
    }
    if (!guard)
        co_return;
    if (state->status == done) {
        // Polling stops before the forecast is loaded; otherwise the next tick could find the task
        // done again and start a second load.
        stopPolling();
        co_await loadFinished();
        co_return;
    }
    if (state->status == failedStatus) {
        m_error = QStringLiteral("推演失败: ") + state->error;
        // Setting the error alone would not be enough: while the status counts as running, view()
        // shows the queue. The table's entry keeps the failed status until the next opening, when
        // findForecast() removes it.
        m_status = failedStatus;
        stopPolling();
        render();
        co_return;
    }
    m_status = state->status;
    m_queuePosition = state->queuePosition;
    // The total and the names being processed are kept in the dialog only. A dialog that takes
    // over a task gets them with its first answered poll.
    m_totalPending = state->totalPending;
    m_processing = state->processingNow;
    render();
}

void KronosPredictionDialog::refresh()
{
    // Leaves m_loading as it is, so a chart on screen stays there until the service has accepted
    // the new task.
    requestTask(true);
}

void KronosPredictionDialog::retry()
{
    // Makes view() give the connecting page. With the error reset and nothing loading it would
    // fall through to the chart, though there may be no forecast to draw.
    m_loading = true;
    m_error.reset();
    requestTask(true);
}

void KronosPredictionDialog::cancel()
{
    // Asked before the status is cleared, since taskRunning() reads it. No request goes to the
    // service: cancelling ends the following of the task here, not the computation there.
    if (taskRunning())
        AiTaskTable::instance().remove(m_key);
    m_status.clear();
    stopPolling();
    emit closeRequested();
}

void KronosPredictionDialog::requestClose()
{
    // Unlike cancel(), this keeps the status and the table's entry, so the destructor hands a
    // running task to the background polling.
    emit closeRequested();
}
