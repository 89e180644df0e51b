/*
 * Shows one account's trades page by page and starts their editing, deletion and export. An
 * account list answer picks the account, which triggers a load; the load sends the current filters
 * with a fresh echo, and the answer comes back as a bloc state that is drawn if its echo is the
 * newest. Changes go through the same bloc and are followed by a reload once they succeed. Since
 * the bloc's states can also stem from other pages, the pending, changing and echo fields decide
 * which of them concern this page.
 */
#include "trade/presentation/trade_record_page.h"

#include "shared/theme/app_theme.h"
#include "shared/bloc/root_link.h"
#include "shared/widgets/floating_note.h"
#include "shared/bloc/bloc_registry.h"
#include "core/errors/error_handler.h"
#include "core/utils/clock.h"
#include "core/utils/date_utils.h"
#include "domain/entities/trade_day_range.h"
#include "features/account/bloc/account_bloc.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/date_picker_dialog.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/table/fluent_table.h"
#include "shared/widgets/text_label.h"
#include "trade/bloc/trade_bloc.h"
#include "trade/presentation/trade_edit_arguments.h"
#include "trade/presentation/widgets/trade_record_columns.h"
#include "trade/presentation/widgets/trade_record_filters.h"
#include "trade/presentation/widgets/trade_record_pager.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr int kRowHeight = 50;
// The start date offered at first: thirty days before now.
constexpr qint64 kDefaultRangeMsecs = 2592000LL * 1000;
const QString kSelectAccountFirst = QStringLiteral("请先选择账户");
constexpr std::chrono::seconds kFailedChangeNoteTime{2};

// Shared by every trade record page of the run, so that no two loads carry the same echo.
qint64 nextEcho()
{
    // The first echo handed out is 1. That keeps real loads apart from 0, which marks a failure
    // that belongs to no load, and from -1, the page's value before its first load.
    static qint64 last = 0;
    return ++last;
}

QLabel *plainMessage(const QString &text)
{
    auto *label = TextLabel::plain(text);
    // Without this the label would guess the format, and server text that looks like markup would
    // be rendered instead of shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

TradeRecordPage::TradeRecordPage(AccountBloc *accountBloc, TradeBloc *tradeBloc, QWidget *parent)
    : QWidget(parent), m_filters(new TradeRecordFilters)
{
    setObjectName(QStringLiteral("TradeRecordPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    setPalette(palette);

    auto *bar = new PageAppBar(QStringLiteral("交易记录管理"));
    auto *enter = new PlatformButton(QStringLiteral("手动录入交易"), [this] { openTradeForm(std::nullopt); }, true);
    enter->setObjectName(QStringLiteral("manualEntryButton"));
    auto *exportButton = new PlatformButton(QStringLiteral("导出Excel"), [this] { exportRecords(); });
    exportButton->setObjectName(QStringLiteral("exportButton"));
    bar->addAction(enter);
    bar->addAction(exportButton);

    const QDateTime now = Clock::now();
    // The dates are set before the blocs are attached, because the first load reads its range from
    // these fields.
    m_filters->setStartDate(now.addMSecs(-kDefaultRangeMsecs).date());
    m_filters->setEndDate(now.date());
    connect(m_filters, &TradeRecordFilters::accountChosen, this, &TradeRecordPage::chooseAccount);
    connect(m_filters, &TradeRecordFilters::tradeTypeChosen, this, &TradeRecordPage::chooseTradeType);
    connect(m_filters, &TradeRecordFilters::startDateRequested, this, [this] { pickStartDate(); });
    connect(m_filters, &TradeRecordFilters::endDateRequested, this, [this] { pickEndDate(); });
    connect(m_filters, &TradeRecordFilters::filterRequested, this, &TradeRecordPage::loadTradeRecords);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 16, 16, 8);
    contentLayout->setSpacing(16);
    contentLayout->addWidget(m_filters);
    contentLayout->addWidget(buildTableArea(), 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(content, 1);

    // Both blocs are needed to attach here; with one missing, the pair is taken from the registry
    // when the page is shown.
    if (accountBloc && tradeBloc)
        attach(*accountBloc, *tradeBloc);
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        // The check keeps a later showing from attaching again, which would connect the state
        // handlers twice and run them twice per state.
        if (!m_accountBloc)
            attach(blocs.get<AccountBloc>(), blocs.get<TradeBloc>());
    });
}

QWidget *TradeRecordPage::buildTableArea()
{
    TradeRecordColumns::Actions actions;
    // Evaluated when a cell asks for it, so the numbering follows the current page: on page 3 with
    // 20 rows to a page it gives 41.
    actions.firstNumber = [this] { return (m_page - 1) * pageSize + 1; };
    actions.edit = [this](const Trade &trade) { openTradeForm(trade); };
    actions.remove = [this](const Trade &trade) { confirmDelete(trade); };
    m_table = new FluentTable<Trade>(TradeRecordColumns::build(std::move(actions)), kRowHeight);
    m_table->setObjectName(QStringLiteral("tradeTable"));
    auto *empty = TextLabel::coloured(QStringLiteral("暂无交易记录数据"), AppTheme::TextStyle::Body,
                                      AppTheme::secondaryText());
    empty->setObjectName(QStringLiteral("emptyTrades"));
    empty->setAlignment(Qt::AlignCenter);
    m_table->setEmptyWidget(empty);

    m_pager = new TradeRecordPager;
    connect(m_pager, &TradeRecordPager::previousRequested, this, [this] { goToPage(m_page - 1); });
    connect(m_pager, &TradeRecordPager::nextRequested, this, [this] { goToPage(m_page + 1); });

    auto *tableView = new QWidget;
    auto *tableLayout = new QVBoxLayout(tableView);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(4);
    tableLayout->addWidget(m_table, 1);
    tableLayout->addWidget(m_pager);

    m_area = new LoadStateView(tableView);
    m_area->setRetry(QStringLiteral("重试"), [this] { loadTradeRecords(); });
    return m_area;
}

void TradeRecordPage::attach(AccountBloc &accountBloc, TradeBloc &tradeBloc)
{
    m_accountBloc = &accountBloc;
    m_tradeBloc = &tradeBloc;
    connect(m_accountBloc, &BlocBase::stateChanged, this, &TradeRecordPage::onAccountState);
    connect(m_tradeBloc, &BlocBase::stateChanged, this, &TradeRecordPage::onTradeState);
    // Draws whatever state the bloc already holds. Records left by an earlier visit carry an echo
    // other than -1, so they count as stale and are not shown as this page's.
    redrawTable();
    // The answer arrives in onAccountState, which selects an account and starts the first load; no
    // trades are requested here.
    m_accountBloc->add(AccountGetListEvent{1, std::nullopt});
}

// Only enabled accounts are offered, whichever screen asked for the list; an account that is no longer
// among them is no longer selected.
void TradeRecordPage::onAccountState()
{
    // Loading and failure states are passed over, so the accounts and the selection last received
    // stay in use.
    const auto *list = std::get_if<AccountListSuccess>(&m_accountBloc->state());
    if (!list)
        return;
    m_accounts.clear();
    for (const Account &account : list->accounts) {
        if (account.status == 1)
            m_accounts.append(account);
    }
    const bool stillListed = m_selectedAccountId
        && std::any_of(m_accounts.cbegin(), m_accounts.cend(),
                       [id = *m_selectedAccountId](const Account &account) { return account.id == id; });
    if (!stillListed)
        m_selectedAccountId.reset();
    // Falls back to the first enabled account when nothing is selected or the selection has just
    // been dropped. With no enabled account the selection stays empty and no load starts.
    const bool chooseFirst = !m_selectedAccountId && !m_accounts.isEmpty();
    if (chooseFirst)
        m_selectedAccountId = m_accounts.first().id;
    m_filters->setAccounts(m_accounts, m_selectedAccountId);
    // A selection that survived the new list is not reloaded, so refreshing the accounts elsewhere
    // leaves the table and its page alone.
    if (chooseFirst)
        loadTradeRecords();
}

// What the page asks of the trade bloc in answer goes out after the other listeners (the trade form)
// had their turn with the state.
void TradeRecordPage::onTradeState()
{
    // A copy, so the pointers taken below stay valid even if the bloc changes state while a note
    // or dialog is being opened.
    const TradeState state = m_tradeBloc->state();
    if (const auto *success = std::get_if<TradeOperationSuccess>(&state)) {
        m_changing = false;
        FloatingNote::show(this, success->message);
        // The reload keeps the current page unless the filters differ from those last loaded. With
        // this page as the timer's context, the call is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, &TradeRecordPage::loadTradeRecords);
    } else if (const auto *exported = std::get_if<TradeExportSuccess>(&state)) {
        m_changing = false;
        showExported(exported->location);
    } else if (const auto *failure = std::get_if<TradeFailure>(&state)) {
        // A failed change is told over the list, which stays as it was read; the form tells its own.
        if (failure->echo == 0 && std::exchange(m_changing, false))
            FloatingNote::show(window(), failure->failure.msg(), kFailedChangeNoteTime, FloatingNote::Tone::Error);
    }
    redrawTable();
}

// Only a load replaces what the table area shows: a change under way, done or failed leaves the trades
// as they were last read.
void TradeRecordPage::redrawTable()
{
    if (!m_tradeBloc)
        return;
    const TradeState &state = m_tradeBloc->state();
    m_filters->setBusy(std::holds_alternative<TradeLoading>(state));
    if (std::holds_alternative<TradeLoading>(state)) {
        // The bloc also reports loading for work that is not this page's load; then the rows stay
        // visible and just the filters are busy.
        if (m_loadPending)
            m_area->showLoading();
        return;
    }
    if (std::holds_alternative<TradeOperationSuccess>(state) || std::holds_alternative<TradeExportSuccess>(state))
        return;
    if (const auto *records = std::get_if<TradeRecordsSuccess>(&state)) {
        // Example: loads 7 and 8 are sent in quick succession. If 7 is answered last, it differs
        // from the newest echo 8 and cannot overwrite the newer rows.
        if (records->echo != m_newestEcho) {
            showStaleAnswer();
            return;
        }
        m_loadPending = false;
        m_shownOwnAnswer = true;
        // The echo matched, so the stored filters are the ones this answer was loaded with. The
        // account is taken from them because the picker may have moved on.
        m_shownAccountId = m_loadedFilters ? m_loadedFilters->accountId : 0;
        m_table->setItems(records->records);
        m_pager->setPage(m_page, records->hasMore);
        // An empty page beyond the first keeps its pager, for instance after the last row of page
        // 3 was deleted; otherwise there would be no way back to page 2.
        m_pager->setVisible(!records->records.isEmpty() || m_page > 1);
        m_area->showContent();
        return;
    }
    if (const auto *failure = std::get_if<TradeFailure>(&state)) {
        if (failure->echo != 0 && failure->echo != m_newestEcho) {
            showStaleAnswer();
            return;
        }
        // Echo 0 is a failed change or export, which onTradeState reports as a note; the rows and
        // any pending load are left untouched.
        if (failure->echo == 0)
            return;
        m_loadPending = false;
        m_shownOwnAnswer = true;
        m_area->showError(failure->failure.msg());
        return;
    }
    // Reached when the bloc's state is none of those above, such as before anything was loaded.
    // The error view offers the retry button.
    m_area->showError(QStringLiteral("未加载到交易记录"));
}

// An answer to an older load, or to another visit's, is not drawn: what shows stays, unless nothing of
// this page's was ever shown and nothing is on its way.
void TradeRecordPage::showStaleAnswer()
{
    // While a load is pending its own answer will replace the view, and once an own answer was
    // shown it stays. Otherwise the area would be left without any message.
    if (!m_loadPending && !m_shownOwnAnswer)
        m_area->showError(QStringLiteral("未加载到交易记录"));
}

// Gives nothing without a selected account. Texts are trimmed, so spaces around a code do not
// count as a changed filter, and an empty code means no code filter.
std::optional<TradeRecordPage::Filters> TradeRecordPage::currentFilters() const
{
    if (!m_selectedAccountId)
        return std::nullopt;
    Filters filters;
    filters.accountId = *m_selectedAccountId;
    filters.stockCode = nonEmpty(m_filters->stockCode().trimmed());
    filters.startDate = m_filters->startDate().trimmed();
    filters.endDate = m_filters->endDate().trimmed();
    const QString type = m_filters->tradeType();
    // The field's other values, such as a choice for both kinds, leave the type unset, so the
    // query is not narrowed by type.
    if (type == QStringLiteral("买入") || type == QStringLiteral("卖出"))
        filters.tradeType = type;
    return filters;
}

void TradeRecordPage::loadTradeRecords()
{
    if (!m_tradeBloc)
        return;
    const std::optional<Filters> filters = currentFilters();
    if (!filters) {
        ErrorHandler::showErrorDialog(this, Failure::business(kSelectAccountFirst));
        return;
    }
    // Other filters give other trades: their first page comes first.
    if (m_loadedFilters && *m_loadedFilters != *filters)
        m_page = 1;
    m_loadedFilters = filters;
    TradeQuery query;
    query.accountId = filters->accountId;
    query.stockCode = filters->stockCode;
    query.startDate = filters->startDate;
    query.endDate = filters->endDate;
    query.tradeType = filters->tradeType;
    query.page = m_page;
    query.pageSize = pageSize;
    // Echo and pending flag are set before the event is added, so an answer is matched correctly
    // however soon it arrives.
    m_newestEcho = nextEcho();
    m_loadPending = true;
    m_tradeBloc->add(TradeGetRecordsEvent{query, m_newestEcho});
}

void TradeRecordPage::chooseAccount(qint64 accountId)
{
    m_selectedAccountId = accountId;
    loadTradeRecords();
}

// The argument is not needed: currentFilters reads the chosen type from the filter widget.
void TradeRecordPage::chooseTradeType(const QString &)
{
    loadTradeRecords();
}

void TradeRecordPage::goToPage(int page)
{
    // Clamped so that the page never drops below 1. The load reads the filter fields afresh, so
    // paging after editing a filter lands on page 1 of the new result, not on the requested page.
    m_page = std::max(1, page);
    loadTradeRecords();
}

QCoro::Task<> TradeRecordPage::pickStartDate()
{
    // The page can be destroyed while the calendar is open; the guard then turns null and the
    // filters are not touched. Picking a day starts no load here, the next load reads it.
    QPointer guard(this);
    QCoro::Task<std::optional<QDate>> picking = pickDayOf(m_filters->startDate());
    const std::optional<QDate> day = co_await std::move(picking);
    if (guard && day)
        m_filters->setStartDate(*day);
}

QCoro::Task<> TradeRecordPage::pickEndDate()
{
    QPointer guard(this);
    QCoro::Task<std::optional<QDate>> picking = pickDayOf(m_filters->endDate());
    const std::optional<QDate> day = co_await std::move(picking);
    if (guard && day)
        m_filters->setEndDate(*day);
}

// The calendar opens on the day the field holds, today when it holds none.
QCoro::Task<std::optional<QDate>> TradeRecordPage::pickDayOf(const QString &fieldText)
{
    // This is no coroutine itself: it reads the text before returning the picker's task, so the
    // reference may be to a temporary. Unparsable text yields an invalid date.
    return DatePickerDialog::pick(this, {.first = TradeDayRange::first(),
                                         .last = Clock::today(),
                                         .shown = QDate::fromString(fieldText.trimmed(), DateUtils::dayFormat)});
}

QCoro::Task<> TradeRecordPage::openTradeForm(std::optional<Trade> trade)
{
    // Editing works without a selected account because the trade is passed along; a new entry
    // needs one.
    if (!m_selectedAccountId && !trade) {
        ErrorHandler::showErrorDialog(this, Failure::business(kSelectAccountFirst));
        co_return;
    }
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const TradeEditArguments arguments{m_selectedAccountId, std::move(trade)};
    // The result of the route is not used. A saved trade reaches this page as a bloc state, which
    // triggers the reload.
    co_await navigator->pushNamed(QStringLiteral("/stock/trade/buyOrSell"), QVariant::fromValue(arguments));
}

// The trade is taken by value because the coroutine is suspended while the dialog is open, and a
// reload may replace the table's rows meanwhile.
QCoro::Task<> TradeRecordPage::confirmDelete(Trade trade)
{
    QPointer guard(this);
    const QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("删除"), [](OverlayDialog &dialog) { dialog.pop(true); }, true}};
    const QVariant confirmed = co_await AdaptiveDialog::show(
        this, QStringLiteral("确认删除"), plainMessage(QStringLiteral("删除后交易记录将永久删除，是否继续？")), actions);
    // Rechecked after the wait, since page and bloc may both be gone by then. Anything but a true
    // result leaves the trade alone.
    if (!guard || !confirmed.toBool() || !m_tradeBloc)
        co_return;
    m_changing = true;
    // A trade without an account id is attributed to the account whose rows are on screen. With
    // account 5 shown and 8 already picked but loading, the delete goes to 5.
    m_tradeBloc->add(TradeDeleteEvent{trade.id, trade.accountId > 0 ? trade.accountId : m_shownAccountId});
}

void TradeRecordPage::exportRecords()
{
    if (!m_tradeBloc)
        return;
    if (!m_selectedAccountId) {
        ErrorHandler::showErrorDialog(this, Failure::business(kSelectAccountFirst));
        return;
    }
    m_changing = true;
    // The export covers the selected account and the dates now in the fields, loaded or not; the
    // stock code and type filters do not take part.
    m_tradeBloc->add(TradeExportEvent{*m_selectedAccountId, m_filters->startDate().trimmed(),
                                      m_filters->endDate().trimmed()});
}

// The server's text is shown as it is: it names where the server put the file.
QCoro::Task<> TradeRecordPage::showExported(QString location)
{
    // The location is held by value, as the state it came from may be replaced while the dialog is
    // open.
    const QList<AdaptiveDialogAction> actions{{QStringLiteral("确定"), [](OverlayDialog &dialog) { dialog.pop(); }}};
    co_await AdaptiveDialog::show(this, QStringLiteral("导出成功"),
                                  plainMessage(QStringLiteral("交易记录已导出至：") + location), actions);
}
