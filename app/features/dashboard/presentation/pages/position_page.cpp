#include "features/dashboard/presentation/pages/position_page.h"

#include "app/app_theme.h"
#include "app/bloc_registry.h"
#include "app_simple/services/api_service.h"
#include "core/services/money_visibility.h"
#include "core/utils/storage_utils.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/widgets/position_cell.h"
#include "features/dashboard/presentation/widgets/position_icons.h"
#include "features/dashboard/presentation/widgets/position_report.h"
#include "features/dashboard/presentation/widgets/position_tool_tips.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int pageMargin = 16;
constexpr int rowHeight = 60;
constexpr int emptyIconSize = 48;

QWidget *centred(QWidget *content)
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch();
    return panel;
}

template<typename... States>
bool holdsAnyOf(const DashboardState &state)
{
    return (std::holds_alternative<States>(state) || ...);
}

} // namespace

PositionPage::PositionPage(qint64 accountId, double availableCash, [[maybe_unused]] bool isMargin,
                           [[maybe_unused]] const QString &currencySymbol,
                           [[maybe_unused]] bool etfFeeEnabled, bool isFund, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_availableCash(availableCash),
      m_columns(isFund),
      m_table(new ExpandableAdaptiveTable<StockPosition>({}, rowHeight)),
      m_toolbar(new QWidget),
      m_count(TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText()))
{
    setObjectName(QStringLiteral("PositionPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    auto *toolbarLayout = new QHBoxLayout(m_toolbar);
    toolbarLayout->setContentsMargins(0, 0, 0, 8);
    toolbarLayout->addWidget(m_count);
    toolbarLayout->addStretch();
    m_toolbar->hide();
    layout->addWidget(m_toolbar);
    layout->addWidget(m_table, 1);

    // The page puts its rows in order itself, so that a row's index is its place on screen.
    m_table->setSortedByCaller(true);
    m_columns.setAmountsHidden(MoneyVisibility::instance().hidden());
    m_table->setColumns(m_columns.columns());
    connect(m_table, &FluentTableBase::sortChanged, this, [this](int column, Qt::SortOrder order) {
        const QString key = PositionColumns::sortKeyOf(column);
        m_ordering.setSort(key.isEmpty() ? std::nullopt : std::optional(key), order == Qt::AscendingOrder);
        if (m_showingRows)
            render();
    });
    new PositionToolTips(m_table->view()->viewport(),
                         [this](QPoint position) { return toolTipAt(position); }, this);

    connect(&MoneyVisibility::instance().notifier(), &ObservableBase::changed, this, [this] {
        m_columns.setAmountsHidden(MoneyVisibility::instance().hidden());
        refreshCells();
    });
    m_refreshTimer.setInterval(defaultReloadInterval);
    connect(&m_refreshTimer, &QTimer::timeout, this, &PositionPage::loadPositions);
    m_reportTimer.setInterval(defaultReportInterval);
    connect(&m_reportTimer, &QTimer::timeout, this, &PositionPage::reportPositionsToServer);
    setPlaceholder(Placeholder::Spinner);
    startUnderRoot();
}

void PositionPage::setReloadInterval(std::chrono::milliseconds interval)
{
    m_refreshTimer.setInterval(interval);
    if (m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void PositionPage::setReportInterval(std::chrono::milliseconds interval)
{
    m_reportTimer.setInterval(interval);
    if (m_reportTimer.isActive())
        m_reportTimer.start();
}

std::chrono::milliseconds PositionPage::reloadInterval() const
{
    return m_refreshTimer.intervalAsDuration();
}

std::chrono::milliseconds PositionPage::reportInterval() const
{
    return m_reportTimer.intervalAsDuration();
}

// The blocs come from the root the page is placed under, which may happen after it was made.
bool PositionPage::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        startUnderRoot();
    return QWidget::event(event);
}

void PositionPage::startUnderRoot()
{
    if (m_started)
        return;
    BlocRegistry *registry = BlocRegistry::find(this);
    if (!registry)
        return;
    m_started = true;
    m_bloc = &registry->get<DashboardBloc>();
    connect(m_bloc, &BlocBase::stateChanged, this, &PositionPage::onStateChanged);
    draw(m_bloc->state());
    loadPositions();
    loadDividendRecords();
    m_refreshTimer.start();
    m_reportTimer.start();
}

void PositionPage::loadPositions()
{
    if (!m_bloc)
        return;
    m_loadPending = true;
    m_bloc->add(FetchPositions{m_accountId});
}

QCoro::Task<> PositionPage::loadDividendRecords(bool forceRefresh)
{
    if (m_dividendLoaded && !forceRefresh)
        co_return;
    QPointer guard(this);
    const ApiService api;
    const auto raw = co_await api.getPositionsRaw(m_accountId);
    if (!guard || !raw)
        co_return;
    QList<qint64> ids;
    std::vector<QCoro::Task<ApiResult<QList<QJsonObject>>>> lists;
    for (const QJsonObject &position : *raw) {
        const QJsonValue id = position.value(QStringLiteral("id"));
        if (!id.isDouble())
            continue;
        ids.append(id.toInteger());
        lists.push_back(api.getDividendList(ids.constLast()));
    }
    // All requests are under way; a failure of any one leaves the markers as they were.
    QSet<qint64> marked;
    bool failed = false;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        const auto dividends = co_await std::move(lists[index]);
        failed = failed || !dividends;
        if (dividends && !dividends->isEmpty())
            marked.insert(ids.at(static_cast<qsizetype>(index)));
    }
    if (!guard || failed)
        co_return;
    m_dividendLoaded = true;
    m_columns.setDividendPositionIds(marked);
    refreshCells();
}

QCoro::Task<> PositionPage::readManualOrder()
{
    if (m_readingOrder || m_ordering.manualOrder())
        co_return;
    m_readingOrder = true;
    QPointer guard(this);
    const std::optional<QStringList> codes = co_await StorageUtils::getPositionSortOrder(m_accountId);
    if (!guard)
        co_return;
    m_readingOrder = false;
    if (!codes)
        co_return;
    m_ordering.setManualOrder(*codes);
    if (m_showingRows)
        render();
}

void PositionPage::reportPositionsToServer()
{
    if (m_positions.isEmpty())
        return;
    PositionReport::send(m_positions);
}

void PositionPage::onStateChanged()
{
    if (!m_bloc)
        return;
    const DashboardState &state = m_bloc->state();
    const bool ownPositionsState = std::visit(
        [this](const auto &s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, PositionsLoading> || std::is_same_v<S, PositionsLoaded>
                          || std::is_same_v<S, PositionsError>)
                return s.accountId == m_accountId;
            return false;
        },
        state);
    if (ownPositionsState || holdsAnyOf<TradeRecordsLoading, TradeRecordsLoaded, TradeRecordsError>(state))
        draw(state);
}

void PositionPage::draw(const DashboardState &state)
{
    const auto *loaded = std::get_if<PositionsLoaded>(&state);
    if (loaded && loaded->accountId == m_accountId) {
        m_loadPending = false;
        showPositions(ownRows(loaded->positions));
        return;
    }
    const auto *loading = std::get_if<PositionsLoading>(&state);
    if (loading && loading->accountId == m_accountId) {
        showWithoutRows(Placeholder::Spinner);
        return;
    }
    const auto *error = std::get_if<PositionsError>(&state);
    if (error && error->accountId == m_accountId) {
        m_loadPending = false;
        showWithoutRows(Placeholder::Error, error->message);
        return;
    }
    if (holdsAnyOf<TradeRecordsLoading, TradeRecordsLoaded, TradeRecordsError, AdjustmentsLoading,
                   AdjustmentsLoaded>(state)) {
        drawNewestPositions();
        return;
    }
    if (m_positionsKnown && !m_loadedRows.isEmpty())
        showPositions(m_loadedRows);
    else
        showWithoutRows(Placeholder::Spinner);
}

// The states of another tab carry no positions: the newest the bloc remembers of this account stand in.
void PositionPage::drawNewestPositions()
{
    if (const auto newest = m_bloc->latestState<PositionsLoaded>(m_accountId)) {
        showPositions(ownRows(newest->positions));
        return;
    }
    if (m_positionsKnown) {
        showPositions(m_loadedRows);
        return;
    }
    // Nothing of this account is known yet: wait for its own positions rather than show any others.
    showWithoutRows(Placeholder::Spinner);
    if (!m_loadPending)
        loadPositions();
}

// The same list when every row is the account's, so that an unchanged list is not sorted again.
QList<StockPosition> PositionPage::ownRows(const QList<StockPosition> &rows) const
{
    const auto ownAccount = [this](const StockPosition &position) {
        return position.accountId == m_accountId;
    };
    if (std::all_of(rows.cbegin(), rows.cend(), ownAccount))
        return rows;
    QList<StockPosition> own;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(own), ownAccount);
    return own;
}

void PositionPage::showPositions(const QList<StockPosition> &rows)
{
    m_loadedRows = rows;
    m_positionsKnown = true;
    readManualOrder();
    render();
}

void PositionPage::showWithoutRows(Placeholder placeholder, const QString &message)
{
    m_showingRows = false;
    m_toolbar->hide();
    setPlaceholder(placeholder, message);
    m_table->setItems({});
}

void PositionPage::render()
{
    m_positions = m_ordering.apply(m_loadedRows);
    m_showingRows = !m_positions.isEmpty();
    m_count->setText(QStringLiteral("共 ") + QString::number(m_positions.size()) + QStringLiteral(" 只持仓"));
    m_toolbar->setVisible(m_showingRows);
    setPlaceholder(Placeholder::Empty);
    m_table->setItems(m_positions);
}

void PositionPage::refreshCells()
{
    if (m_showingRows)
        m_table->setItems(m_positions);
}

void PositionPage::setPlaceholder(Placeholder placeholder, const QString &message)
{
    if (placeholder == m_placeholder && message == m_placeholderMessage)
        return;
    m_placeholder = placeholder;
    m_placeholderMessage = message;
    switch (placeholder) {
    case Placeholder::Empty:
        m_table->setEmptyWidget(emptyPanel());
        return;
    case Placeholder::Spinner:
        m_table->setEmptyWidget(spinnerPanel());
        return;
    case Placeholder::Error:
        m_table->setEmptyWidget(errorPanel(message));
        return;
    }
}

QWidget *PositionPage::emptyPanel() const
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *icon = new QLabel;
    icon->setPixmap(
        PositionIcons::pixmap(PositionIcons::Shape::Inventory, AppTheme::secondaryText(), emptyIconSize));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *text = TextLabel::coloured(QStringLiteral("当前账户暂无持仓"), AppTheme::TextStyle::Body,
                                       AppTheme::secondaryText());
    layout->addWidget(text, 0, Qt::AlignHCenter);
    return centred(content);
}

QWidget *PositionPage::errorPanel(const QString &message)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *text = new QLabel(QStringLiteral("加载失败: ") + message);
    text->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(new PlatformButton(QStringLiteral("重试"), [this] { loadPositions(); }), 0,
                      Qt::AlignHCenter);
    return centred(content);
}

QWidget *PositionPage::spinnerPanel() const
{
    return centred(new Spinner);
}

QString PositionPage::toolTipAt(QPoint viewportPosition) const
{
    FluentTableView *view = m_table->view();
    const QModelIndex index = view->indexAt(viewportPosition);
    if (!index.isValid())
        return {};
    const auto *cell = qobject_cast<PositionCell *>(view->indexWidget(index));
    if (!cell)
        return {};
    return cell->toolTipAt(cell->mapFrom(view->viewport(), viewportPosition));
}
