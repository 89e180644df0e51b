/*
 * Builds the summary, the toggles and the calendar, and keeps them in step with one set of
 * members: view, unit, period, rows and load state. The controls change those members and then
 * either start a load or just redraw. A load notes the period it was started for, asks the server,
 * hands the rows to takeReply() and ends in render(), which writes the whole state to the widgets.
 * Replies arrive after a suspension, so nothing read from the panel before one may be taken as
 * still current after it.
 */
#include "features/dashboard/presentation/calendar/profit_calendar_panel.h"

#include "shared/theme/app_theme.h"
#include "app_simple/services/api_service.h"
#include "shared/bloc/bloc_registry.h"
#include "core/services/refresh_scheduler.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "domain/entities/market_hours.h"
#include "core/utils/money_units.h"
#include "features/account/bloc/account_bloc.h"
#include "features/dashboard/presentation/analysis/analysis_icons.h"
#include "features/dashboard/presentation/calendar/profit_day_grid.h"
#include "features/dashboard/presentation/calendar/profit_month_grid.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/segmented_toggle.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int calendarCardPadding = 16;

// Indexes the rows by their date key for the grids' lookups. Of two rows with the same key the
// later one stays.
QHash<qint64, ProfitCalendarRow> byKey(const QList<ProfitCalendarRow> &rows)
{
    QHash<qint64, ProfitCalendarRow> result;
    result.reserve(rows.size());
    for (const ProfitCalendarRow &row : rows)
        result.insert(row.dateKey, row);
    return result;
}

} // namespace

// The year and month are initialised from m_today, which works because the header declares m_today
// before them; members are initialised in declaration order, not in the order of this list.
ProfitCalendarPanel::ProfitCalendarPanel(qint64 accountId, double todayProfit, double todayRate, bool isFund,
                                         QWidget *parent)
    : QFrame(parent),
      m_accountId(accountId),
      m_todayProfit(todayProfit),
      m_todayRate(todayRate),
      m_isFund(isFund),
      m_today(Clock::today()),
      m_year(m_today.year()),
      m_month(m_today.month())
{
    setObjectName(QStringLiteral("ProfitCalendarPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ProfitCalendarPanel { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(calendarCardPadding, calendarCardPadding, calendarCardPadding, calendarCardPadding);
    layout->setSpacing(12);
    layout->addWidget(TextLabel::coloured(QStringLiteral("收益总览"), AppTheme::TextStyle::Subtitle,
                            AppTheme::textColor(AppTheme::TextStyle::Subtitle), this));
    layout->addWidget(buildSummaryRow());
    layout->addWidget(buildControlRow());
    layout->addWidget(buildCalendar(), 1);
    // Needs the widgets made by the three build methods above, since it writes to the toggles, the
    // title, the grids and the summary without null checks. It gives the panel its first texts
    // before any rows have come.
    render();

    RefreshScheduler &scheduler = RefreshScheduler::instance();
    scheduler.start();
    connect(&scheduler.tick(), &ObservableBase::changed, this, &ProfitCalendarPanel::onRefreshTick);
    // The first load waits for the event loop, so the constructor returns before a request goes
    // out. With the panel as context object the call is dropped if the panel is destroyed first.
    QTimer::singleShot(0, this, [this] { loadData(); });
}

QWidget *ProfitCalendarPanel::buildSummaryRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Makes one summary cell and hands its two labels back through the reference parameters. The
    // figure starts empty; renderSummary() gives it text and colour.
    const auto cell = [&](const QString &title, QLabel *&titleLabel, QLabel *&figure) {
        auto *box = new QWidget(row);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(2);
        titleLabel = TextLabel::coloured(title, AppTheme::TextStyle::Caption, AppTheme::secondaryText(), box);
        figure = TextLabel::coloured(QString(), AppTheme::TextStyle::Title, AppTheme::secondaryText(), box);
        boxLayout->addWidget(titleLabel);
        boxLayout->addWidget(figure);
        layout->addWidget(box, 1);
    };
    cell(m_isFund ? QStringLiteral("昨日收益") : QStringLiteral("今日收益"), m_todayLabel, m_todayFigure);
    // Only takes the reference the helper asks for: this title does not change, so no member keeps
    // it.
    QLabel *monthLabel = nullptr;
    cell(QStringLiteral("本月收益"), monthLabel, m_monthFigure);
    m_todayFigure->setObjectName(QStringLiteral("todayFigure"));
    m_monthFigure->setObjectName(QStringLiteral("monthFigure"));
    return row;
}

QWidget *ProfitCalendarPanel::buildControlRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_viewToggle = new SegmentedToggle({QStringLiteral("日"), QStringLiteral("月")}, row);
    m_viewToggle->setObjectName(QStringLiteral("viewToggle"));
    m_unitToggle = new SegmentedToggle({QStringLiteral("¥"), QStringLiteral("%")}, row);
    m_unitToggle->setObjectName(QStringLiteral("unitToggle"));
    layout->addWidget(m_viewToggle);
    layout->addStretch();
    layout->addWidget(m_unitToggle);
    // Index 0 stands for the day view here and for yuan below. render() maps the state back to the
    // same indexes, so the order of the labels and both mappings must change together.
    connect(m_viewToggle, &SegmentedToggle::tapped, this,
            [this](int index) { selectView(index == 0 ? View::Day : View::Month); });
    connect(m_unitToggle, &SegmentedToggle::tapped, this,
            [this](int index) { selectUnit(index == 0 ? Unit::Yuan : Unit::Percent); });
    return row;
}

// Builds the navigation row above a stack of two pages, the day grid with its weekday header and
// the month grid. The whole is wrapped in the load state view, and that wrapper is what the
// panel's layout receives.
QWidget *ProfitCalendarPanel::buildCalendar()
{
    m_calendar = new QWidget(this);
    auto *calendarLayout = new QVBoxLayout(m_calendar);
    calendarLayout->setContentsMargins(0, 0, 0, 0);
    calendarLayout->setSpacing(8);

    auto *nav = new QHBoxLayout;
    m_previous = AnalysisIcons::navButton(AnalysisIcons::Shape::ChevronLeft, m_calendar);
    m_next = AnalysisIcons::navButton(AnalysisIcons::Shape::ChevronRight, m_calendar);
    m_periodTitle = TextLabel::coloured(QString(), AppTheme::TextStyle::BodyStrong,
                          AppTheme::textColor(AppTheme::TextStyle::BodyStrong), m_calendar);
    m_periodTitle->setAlignment(Qt::AlignCenter);
    m_periodTitle->setMinimumWidth(96);
    nav->addStretch();
    nav->addWidget(m_previous);
    nav->addWidget(m_periodTitle);
    nav->addWidget(m_next);
    nav->addStretch();
    calendarLayout->addLayout(nav);
    connect(m_previous, &QToolButton::clicked, this, &ProfitCalendarPanel::showPreviousPeriod);
    connect(m_next, &QToolButton::clicked, this, &ProfitCalendarPanel::showNextPeriod);

    m_grids = new QStackedWidget(m_calendar);
    m_dayPage = new QWidget(m_grids);
    auto *dayLayout = new QVBoxLayout(m_dayPage);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    dayLayout->setSpacing(4);
    auto *weekdays = new QHBoxLayout;
    // No spacing and equal stretch give each name a fifth of the width, the same division the day
    // grid uses for its columns, so the names stand over their days.
    weekdays->setSpacing(0);
    for (const QString &name : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                QStringLiteral("四"), QStringLiteral("五")}) {
        QLabel *weekday = TextLabel::coloured(name, AppTheme::TextStyle::Caption, AppTheme::secondaryText(), m_dayPage);
        weekday->setAlignment(Qt::AlignCenter);
        weekdays->addWidget(weekday, 1);
    }
    dayLayout->addLayout(weekdays);
    m_dayGrid = new ProfitDayGrid(m_dayPage);
    dayLayout->addWidget(m_dayGrid, 1);
    m_monthGrid = new ProfitMonthGrid(m_grids);
    m_grids->addWidget(m_dayPage);
    m_grids->addWidget(m_monthGrid);
    calendarLayout->addWidget(m_grids, 1);

    m_body = new LoadStateView(m_calendar, this);
    // The retry runs an ordinary load, so it asks for the view and period current at the moment of
    // the tap.
    m_body->setRetry(QStringLiteral("重试"), [this] { loadData(); });
    return m_body;
}

void ProfitCalendarPanel::setTodayFigures(double profit, double rate)
{
    m_todayProfit = profit;
    m_todayRate = rate;
    // Only the summary depends on these two figures, so the grids and the load state are left as
    // they are.
    renderSummary();
}

void ProfitCalendarPanel::showPreviousPeriod()
{
    // The month view pages by year and leaves m_month alone, so a return to the day view opens the
    // same month of the new year. In the day view January 2024 steps back to December 2023.
    if (m_view == View::Month) {
        --m_year;
    } else if (m_month == 1) {
        m_month = 12;
        --m_year;
    } else {
        --m_month;
    }
    loadData();
}

void ProfitCalendarPanel::showNextPeriod()
{
    if (m_view == View::Month) {
        ++m_year;
    } else if (m_month == 12) {
        m_month = 1;
        ++m_year;
    } else {
        ++m_month;
    }
    loadData();
}

// A tap on the view that is shown loads it again.
void ProfitCalendarPanel::selectView(View view)
{
    m_view = view;
    loadData();
}

void ProfitCalendarPanel::selectUnit(Unit unit)
{
    m_unit = unit;
    // Each row carries both the amount and the rate, so a change of unit needs no request.
    render();
}

// Runs as a coroutine up to its first wait and continues when the reply comes; callers do not wait
// for it. Each call takes a new serial number, and a call that finds a newer one on waking leaves
// without touching the panel, so m_loading is cleared by the newest load alone.
QCoro::Task<> ProfitCalendarPanel::loadData()
{
    // The panel may be destroyed while the coroutine is suspended. After each wait that is
    // followed by use of a member, this pointer must be tested first, even before m_loadSerial is
    // read.
    QPointer guard(this);
    const quint64 serial = ++m_loadSerial;
    // Copies of what is being asked for: the controls can change the members during the wait, and
    // the reply must be filed under the period it was requested for.
    const View view = m_view;
    const int year = m_year;
    const int month = m_month;
    m_loading = true;
    m_error.reset();
    render();

    const ApiService api;
    const bool dayView = view == View::Day;
    auto shown = api.getProfitCalendar(m_accountId, year, dayView ? month : 0,
                                       dayView ? QStringLiteral("day") : QStringLiteral("month"));
    std::optional<ApiError> failure;
    if (dayView) {
        // This month's rate comes from the month rows of today's year.
        auto months = api.getProfitCalendar(m_accountId, m_today.year(), 0, QStringLiteral("month"));
        // Both requests are made before the first wait, so the second does not have to wait for
        // the first reply.
        const ApiResult<QList<QJsonObject>> shownReply = co_await std::move(shown);
        const ApiResult<QList<QJsonObject>> yearMonths = co_await std::move(months);
        if (!guard || serial != m_loadSerial)
            co_return;
        // The day view needs both replies: if either fails nothing is taken over, and the rows and
        // summary figures stay as they were. When both fail, the error of the days is the one
        // reported.
        if (shownReply && yearMonths) {
            takeReply(view, year, month, ProfitCalendarRow::readRows(*shownReply),
                      ProfitCalendarRow::readRows(*yearMonths));
        } else {
            failure = shownReply ? yearMonths.error() : shownReply.error();
        }
    } else {
        const ApiResult<QList<QJsonObject>> shownReply = co_await std::move(shown);
        if (!guard || serial != m_loadSerial)
            co_return;
        if (shownReply)
            takeReply(view, year, month, ProfitCalendarRow::readRows(*shownReply), {});
        else
            failure = shownReply.error();
    }
    m_loading = false;
    // The rows still held decide whether the failure is shown. With May's rows held, a failed
    // reload of May raises no error, while a failed step to June does. Before the first success
    // m_rowsOf is empty, which differs from every period, so that failure is shown too.
    if (failure && m_rowsOf != std::tuple(view, year, month))
        m_error = QStringLiteral("加载失败: ") + failure->printed();
    render();
}

// This month's figures are always of the same month, the month of the panel's today: its amount from
// the day rows while that month is shown, its rate from the month row of that month.
void ProfitCalendarPanel::takeReply(View view, int year, int month, const QList<ProfitCalendarRow> &shown,
                                    const QList<ProfitCalendarRow> &yearMonths)
{
    m_rows = byKey(shown);
    // Must be set together with m_rows, as loadData() relies on it to tell whose rows are held.
    m_rowsOf = std::tuple(view, year, month);
    const qint64 currentMonth = DayKey::monthOf(m_today);
    // For another month the total keeps its last value, so paging through the calendar does not
    // alter the summary.
    if (view == View::Day && year == m_today.year() && month == m_today.month()) {
        // Summed as whole thousandths and converted once at the end, so no rounding builds up:
        // 1250 and -250 make 1000, shown as 1.000.
        qint64 sum = 0;
        for (const ProfitCalendarRow &row : shown)
            sum += row.profit;
        m_monthTotal = MoneyUnits::toUnits(sum);
    }
    const QList<ProfitCalendarRow> &months = view == View::Day ? yearMonths : shown;
    // Rows of another year cannot contain today's month, so the rate already known is kept.
    if (view == View::Month && year != m_today.year())
        return;
    for (const ProfitCalendarRow &row : months) {
        if (row.dateKey == currentMonth) {
            m_monthRate = row.profitRate;
            return;
        }
    }
}

void ProfitCalendarPanel::onRefreshTick()
{
    // A tick during a load is skipped. Starting another would raise the serial and discard the
    // reply under way, so a server slower than the tick could keep the panel loading without end.
    if (m_loading)
        return;
    if (MarketHours::shouldAutoRefresh(accountType()))
        loadData();
}

// Looks the account up in the loaded account list. The result is empty when there is no registry,
// the bloc has not been created, its state is not a loaded list, the account is not in it, or the
// account carries no type.
std::optional<int> ProfitCalendarPanel::accountType() const
{
    BlocRegistry *registry = BlocRegistry::find(this);
    if (!registry || !registry->isCreated<AccountBloc>())
        return std::nullopt;
    const auto *list = std::get_if<AccountListSuccess>(&registry->get<AccountBloc>().state());
    if (!list)
        return std::nullopt;
    for (const Account &account : list->accounts) {
        if (account.id == m_accountId)
            return account.accountType ? std::optional<int>(int(*account.accountType)) : std::nullopt;
    }
    return std::nullopt;
}

// Writes the complete state to the widgets and may be called at any time after construction. The
// grid of the current view is filled even during a load or after an error; which of the three
// states is visible is decided further down.
void ProfitCalendarPanel::render()
{
    m_viewToggle->setSelected(m_view == View::Day ? 0 : 1);
    m_unitToggle->setSelected(m_unit == Unit::Yuan ? 0 : 1);
    m_periodTitle->setText(m_view == View::Day
                               ? QStringLiteral("%1年%2月").arg(m_year).arg(m_month)
                               : QStringLiteral("%1年").arg(m_year));
    if (m_view == View::Day) {
        m_dayGrid->setContent(m_year, m_month, m_today, m_rows, m_unit);
        m_grids->setCurrentWidget(m_dayPage);
    } else {
        m_monthGrid->setContent(m_year, m_today, m_rows, m_unit);
        m_grids->setCurrentWidget(m_monthGrid);
    }
    // Loading is tested before the error, so at most one of them shows, and the content appears
    // only when neither holds.
    if (m_loading)
        m_body->showLoading();
    else if (m_error)
        m_body->showError(*m_error);
    else
        m_body->showContent();
    renderSummary();
}

// Picks amount or rate for both figures by the unit shown. Text and colour come from the same
// number, so each figure is coloured by its own sign.
void ProfitCalendarPanel::renderSummary()
{
    const bool money = m_unit == Unit::Yuan;
    const double today = money ? m_todayProfit : m_todayRate;
    const double month = money ? m_monthTotal : m_monthRate;
    m_todayFigure->setText(money ? ProfitCalendarText::summaryAmount(today) : ProfitCalendarText::rate(today));
    m_monthFigure->setText(money ? ProfitCalendarText::summaryAmount(month) : ProfitCalendarText::rate(month));
    TextLabel::setColour(m_todayFigure, ProfitCalendarText::figureColor(today));
    TextLabel::setColour(m_monthFigure, ProfitCalendarText::figureColor(month));
}
