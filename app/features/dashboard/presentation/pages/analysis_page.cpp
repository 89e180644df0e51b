#include "features/dashboard/presentation/pages/analysis_page.h"

#include "app_simple/services/api_service.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/bloc/root_link.h"
#include "core/utils/clock.h"
#include "domain/entities/account_type.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/analysis/analysis_chart_card.h"
#include "features/dashboard/presentation/analysis/analysis_range.h"
#include "features/dashboard/presentation/analysis/analysis_series_source.h"
#include "features/dashboard/presentation/calendar/month_calendar_popup.h"
#include "features/dashboard/presentation/calendar/month_calendar_view.h"
#include "features/dashboard/presentation/calendar/profit_calendar_panel.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {

constexpr int wideMargin = 20;
constexpr int wideSpacing = 16;
constexpr int narrowMargin = 12;
constexpr int narrowSpacing = 12;
const QDate firstPickableDate(2000, 1, 1);
constexpr int defaultStartDaysBack = 30;

} // namespace

AnalysisPage::AnalysisPage(qint64 accountId, qint64 accountType, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_accountType(accountType),
      m_range(AnalysisRange::week),
      m_source(new AnalysisSeriesSource(accountId, this)),
      m_scroll(new QScrollArea(this)),
      m_content(new QWidget),
      m_row(new QBoxLayout(QBoxLayout::LeftToRight, m_content)),
      m_card(new AnalysisChartCard(AccountType::isFund(accountType), m_content))
{
    setObjectName(QStringLiteral("AnalysisPage"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    m_card->setSelectedRange(m_range);
    connect(m_card, &AnalysisChartCard::rangeTapped, this, &AnalysisPage::selectRange);
    connect(m_card, &AnalysisChartCard::dateFieldTapped, this, [this](bool startField) { showCalendar(startField); });
    connect(m_card, &AnalysisChartCard::retryTapped, this, &AnalysisPage::retry);
    arrange(true);
    renderBody();
    // The blocs come from the root the page is placed under, which may happen after it was made.
    RootLink::nowOrOnPlacedOrShown(this, [this](BlocRegistry &blocs) {
        m_bloc = &blocs.get<DashboardBloc>();
        connect(m_bloc, &BlocBase::stateChanged, this, &AnalysisPage::onBlocState);
    });
    QTimer::singleShot(0, this, [this] {
        fetchAnalysisData();
        loadStatistics();
    });
}

// The pop-up lives on the window, not on the page.
AnalysisPage::~AnalysisPage()
{
    delete m_popup.data();
}

MonthCalendarPopup *AnalysisPage::calendarPopup() const
{
    return m_popup;
}

void AnalysisPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width() >= wideLayoutWidth);
}

// Only this account's analysis states matter; the other lists of the bloc belong to other tabs.
void AnalysisPage::onBlocState()
{
    const DashboardState &state = m_bloc->state();
    if (const auto *loading = std::get_if<AnalysisLoading>(&state); loading && loading->accountId == m_accountId) {
        m_loading = true;
        renderBody();
    } else if (const auto *loaded = std::get_if<AnalysisLoaded>(&state); loaded && loaded->accountId == m_accountId) {
        // The delivered list is newer than any build still on its way.
        ++m_buildSerial;
        m_loading = false;
        m_error.reset();
        m_series = loaded->analysis;
        m_range = AnalysisRange::week;
        m_card->setSelectedRange(m_range);
        ++m_calendarGeneration;
        rebuildPanel();
        renderBody();
        loadStatistics();
    } else if (const auto *error = std::get_if<AnalysisError>(&state); error && error->accountId == m_accountId) {
        // The failed list is newer than any build still on its way, and no older series stands for it.
        ++m_buildSerial;
        m_loading = false;
        m_series.clear();
        m_error = QStringLiteral("加载失败: ") + error->message;
        m_blocFailed = true;
        renderBody();
    }
}

// Asks again for what failed: the bloc's list of the week, or the series of the chosen range.
void AnalysisPage::retry()
{
    if (m_blocFailed && m_bloc) {
        m_bloc->add(FetchAnalysis{m_accountId, AnalysisRange::week});
        return;
    }
    fetchAnalysisData();
}

void AnalysisPage::selectRange(const QString &key)
{
    if (key == AnalysisRange::custom) {
        m_range = key;
        m_customRowShown = !m_customRowShown;
        m_card->setSelectedRange(m_range);
        m_card->setCustomRowShown(m_customRowShown);
        return;
    }
    if (key == m_range)
        return;
    m_range = key;
    m_customRowShown = false;
    m_card->setSelectedRange(m_range);
    m_card->setCustomRowShown(false);
    fetchAnalysisData();
}

QCoro::Task<> AnalysisPage::fetchAnalysisData()
{
    QPointer guard(this);
    const quint64 serial = ++m_buildSerial;
    m_series.clear();
    m_error.reset();
    m_blocFailed = false;
    m_loading = true;
    renderBody();
    const auto span = AnalysisRange::spanOf(m_range, Clock::today(), m_customStart, m_customEnd);
    ApiResult<QList<AccountAnalysis>> points = QList<AccountAnalysis>();
    if (span)
        points = co_await m_source->build(span->start, span->end);
    if (!guard || serial != m_buildSerial)
        co_return;
    m_loading = false;
    if (points)
        m_series = *points;
    else
        m_error = QStringLiteral("加载失败: ") + points.error().printed();
    renderBody();
}

QCoro::Task<> AnalysisPage::loadStatistics()
{
    QPointer guard(this);
    const quint64 serial = ++m_statisticsSerial;
    const ApiService api;
    const ApiResult<AccountStatistics> statistics = co_await api.getAccountStatistics(m_accountId);
    if (!guard || serial != m_statisticsSerial || !statistics)
        co_return;
    m_todayProfit = statistics->todayProfitLoss;
    m_todayRate = statistics->todayIncreaseRate;
    m_card->setTodayFigures(m_todayProfit, m_todayRate);
    if (m_panel)
        m_panel->setTodayFigures(m_todayProfit, m_todayRate);
}

// The pop-up opens at once: the dots of its days with data come while it is open, as when it is paged
// to another month, rather than holding the click until the month's days have come.
void AnalysisPage::showCalendar(bool startField)
{
    hideCalendar();
    QPushButton *field = startField ? m_card->startField() : m_card->endField();
    if (!field->isVisible())
        return;
    const QDateTime now = Clock::now();
    QDate initial = now.date();
    if (startField)
        initial = m_customStart.value_or(now.addDays(-defaultStartDaysBack).date());
    else if (m_customEnd)
        initial = *m_customEnd;
    m_source->loadMonthDays(initial.year(), initial.month());
    auto *view = new MonthCalendarView(initial, firstPickableDate, now, &m_source->dataDays());
    m_popup = new MonthCalendarPopup(field, view);
    connect(m_popup, &MonthCalendarPopup::dismissed, this, &AnalysisPage::hideCalendar);
    connect(view, &MonthCalendarView::dateSelected, this,
            [this, startField](const QDate &date) { pickDate(startField, date); });
    connect(view, &MonthCalendarView::monthChanged, this,
            [this](int year, int month) { m_source->loadMonthDays(year, month); });
}

// The pop-up may be closing from inside one of its own handlers, so it goes after the event.
void AnalysisPage::hideCalendar()
{
    if (!m_popup)
        return;
    m_popup->hide();
    m_popup->deleteLater();
    m_popup = nullptr;
}

// Nothing checks the order of the two days: a start after the end simply spans no day.
void AnalysisPage::pickDate(bool startField, const QDate &date)
{
    hideCalendar();
    if (startField)
        m_customStart = date;
    else
        m_customEnd = date;
    m_card->setCustomDates(m_customStart, m_customEnd);
    if (m_customStart && m_customEnd)
        fetchAnalysisData();
}

void AnalysisPage::renderBody()
{
    if (m_loading)
        m_card->showSpinner();
    else if (m_error)
        m_card->showError(*m_error);
    else if (m_series.isEmpty())
        m_card->showEmpty();
    else
        m_card->showChart(m_series);
}

// Wide: chart and calendar side by side, at least 520 high (scrolling below that). Narrow: one above
// the other at fixed heights, scrolling. The calendar panel is keyed by the layout, so a switch makes
// it anew.
void AnalysisPage::arrange(bool wide)
{
    if (m_arranged && wide == m_wide) {
        if (wide)
            m_content->setMinimumHeight(height() < wideRowHeight ? wideRowHeight + 2 * wideMargin : 0);
        return;
    }
    m_arranged = true;
    m_wide = wide;
    while (m_row->count() > 0)
        delete m_row->takeAt(0);
    if (wide) {
        m_row->setDirection(QBoxLayout::LeftToRight);
        m_row->setContentsMargins(wideMargin, wideMargin, wideMargin, wideMargin);
        m_row->setSpacing(wideSpacing);
        m_card->setMinimumHeight(0);
        m_card->setMaximumHeight(QWIDGETSIZE_MAX);
        m_content->setMinimumHeight(height() < wideRowHeight ? wideRowHeight + 2 * wideMargin : 0);
    } else {
        m_row->setDirection(QBoxLayout::TopToBottom);
        m_row->setContentsMargins(narrowMargin, narrowMargin, narrowMargin, narrowMargin);
        m_row->setSpacing(narrowSpacing);
        m_card->setFixedHeight(narrowChartHeight);
        m_content->setMinimumHeight(0);
    }
    m_row->addWidget(m_card, wide ? 1 : 0);
    delete m_panel;
    m_panel = makePanel();
    m_row->addWidget(m_panel, wide ? 1 : 0);
    if (!wide)
        m_row->addStretch();
}

// A new generation of the calendar takes the place of the old one; neither the layout switch nor a bloc
// state comes from inside the old panel, so it can go at once and start nothing more.
void AnalysisPage::rebuildPanel()
{
    ProfitCalendarPanel *next = makePanel();
    delete m_row->replaceWidget(m_panel, next);
    delete m_panel;
    m_panel = next;
}

ProfitCalendarPanel *AnalysisPage::makePanel()
{
    auto *panel = new ProfitCalendarPanel(m_accountId, m_todayProfit, m_todayRate,
                                          AccountType::isFund(m_accountType), m_content);
    const QString prefix = m_wide ? QStringLiteral("cal_") : QStringLiteral("cal_m_");
    panel->setObjectName(prefix + QString::number(m_accountId) + QLatin1Char('_')
                         + QString::number(m_calendarGeneration));
    if (!m_wide)
        panel->setFixedHeight(narrowPanelHeight);
    return panel;
}
