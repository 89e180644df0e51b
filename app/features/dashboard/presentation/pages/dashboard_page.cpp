#include "features/dashboard/presentation/pages/dashboard_page.h"

#include "shared/widgets/floating_note.h"
#include "shared/bloc/bloc_registry.h"
#include "core/errors/error_handler.h"
#include "core/errors/failure.h"
#include "core/services/journal_changes.h"
#include "core/services/push_service.h"
#include "core/services/refresh_scheduler.h"
#include "domain/entities/account_type.h"
#include "domain/entities/market_hours.h"
#include "core/utils/storage_utils.h"
#include "features/about/app_about_dialog.h"
#include "features/account/bloc/account_bloc.h"
#include "features/account/presentation/account_edit_page.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/presentation/condition_list_page.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/pages/account_overview_page.h"
#include "features/dashboard/presentation/header/account_row_tabs.h"
#include "features/dashboard/presentation/header/account_sort_order_dialog.h"
#include "features/dashboard/presentation/pages/account_tab_view.h"
#include "features/dashboard/presentation/actions/dashboard_action_bar.h"
#include "features/dashboard/presentation/header/dashboard_compact_top_bar.h"
#include "features/dashboard/presentation/header/dashboard_top_bar.h"
#include "features/dashboard/presentation/imports/import_data_flow.h"
#include "features/dashboard/presentation/common/reload_failure_notice.h"
#include "features/dashboard/presentation/common/sort_order_store.h"
#include "features/dashboard/presentation/header/statistics_header.h"
#include "features/dashboard/presentation/header/statistics_loader.h"
#include "features/dashboard/presentation/user/user_centre.h"
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "features/settings/settings_page.h"
#include "presentation/mobile/pages/mobile_account_manage_page.h"
#include "shared/navigation/navigator.h"
#include "shared/notifications/notification_bell.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

const QString kSelectAccountFirst = QStringLiteral("请先选择一个账户");

// The account list page loads every account through the same bloc; disabled ones are no tabs here.
QList<Account> enabledOnly(const QList<Account> &accounts)
{
    QList<Account> enabled;
    std::copy_if(accounts.cbegin(), accounts.cend(), std::back_inserter(enabled),
                 [](const Account &account) { return account.status == 1; });
    return enabled;
}
constexpr int kTabCount = 6;
const QSize kAccountEditSize(620, 700);
const QSize kOverviewSize(1150, 750);
const QSize kConditionsSize(900, 660);
const QSize kNotebookSize(1150, 700);
const QSize kSettingsSize(780, 780);

const Account *findAccount(const QList<Account> &accounts, qint64 accountId)
{
    const auto found = std::find_if(accounts.cbegin(), accounts.cend(),
                                    [accountId](const Account &account) { return account.id == accountId; });
    return found == accounts.cend() ? nullptr : &*found;
}

} // namespace

DashboardPage::DashboardPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

DashboardPage::~DashboardPage()
{
    if (m_userCentre)
        m_userCentre->removeUserMenuOverlay();
}

void DashboardPage::showEvent(QShowEvent *event)
{
    if (!m_attached)
        attach();
    QWidget::showEvent(event);
}

void DashboardPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_attached)
        setCompactLayout(width() < compactWidthLimit);
}

// The blocs are found through the page's ancestors, so everything that needs them waits until the page
// is shown in its place under the root. The account list is asked for before the page makes its parts,
// so that the server answers while they are made.
void DashboardPage::attach()
{
    m_attached = true;
    if (const auto *list = std::get_if<AccountListSuccess>(&accountBloc().state())) {
        m_accounts = enabledOnly(list->accounts);
        m_rowShowsList = true;
    }
    restoreRememberedAccountThenLoad();
    m_userCentre = new UserCentre(this);
    m_userCentre->loadUserInfoFromJwt();
    m_statistics = new StatisticsLoader(m_apiService, this);
    connect(m_statistics, &StatisticsLoader::changed, this, &DashboardPage::refreshViews);
    // Every part of the screen that saved a change of an account's data reports it to the bloc; the header
    // follows the server's figures of the account.
    connect(&BlocRegistry::of(this).get<DashboardBloc>(), &DashboardBloc::tradesChanged, m_statistics,
            &StatisticsLoader::reloadChanged);
    // The pages and dialogs that act on an account of their own choosing note their changes there.
    connect(&JournalChanges::instance(), &JournalChanges::noted, this, &DashboardPage::onJournalChanged);
    buildContent();
    // The one top bar is shown with the page's other new parts and laid out together with them.
    m_compact = width() < compactWidthLimit;
    ensureTopBar(m_compact);
    m_header->setCompact(m_compact);
    m_tabView->setCompact(m_compact);
    connect(&accountBloc(), &BlocBase::stateChanged, this, &DashboardPage::onAccountState);
    if (std::holds_alternative<AccountLoading>(accountBloc().state()))
        m_rowShowsList = false;

    RefreshScheduler::instance().start();
    connect(&RefreshScheduler::instance().tick(), &ObservableBase::changed, this,
            &DashboardPage::onRefreshTick);
    connect(&PushService::instance(), &PushService::events, this, &DashboardPage::onPushMessage);
    refreshViews();
}

// The body's page is placed before it is filled: placing a filled page shows it at once, and a shown
// page lays out everything in it there and then, at a size it is about to lose. Filled afterwards, it
// is laid out once, at its size, before the first paint.
void DashboardPage::buildContent()
{
    m_listNotice = new ReloadFailureNotice(QStringLiteral("accountListNotice"), this);
    connect(m_listNotice, &ReloadFailureNotice::retryClicked, this, &DashboardPage::requestAccountList);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_listNotice);
    m_body = new QStackedWidget(this);
    m_main = new QWidget(m_body);
    auto *column = new QVBoxLayout(m_main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_body->addWidget(m_main);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_body, 1);
    m_header = new StatisticsHeader(m_main);
    column->addWidget(m_header);
    m_tabView = new AccountTabView(m_main);
    column->addWidget(m_tabView, 1);
    m_actionBar = new DashboardActionBar([this] { return selectedAccountFacts(); }, m_main);
    column->addWidget(m_actionBar);

    connect(m_tabView, &AccountTabView::statisticsReloadRequested, this, [this] {
        if (m_selectedAccountId)
            loadAccountStatistics(*m_selectedAccountId);
    });
    connect(m_actionBar, &DashboardActionBar::tabSelectionRequested, m_tabView,
            &AccountTabView::setCurrentIndex);
    connect(m_actionBar, &DashboardActionBar::tabRefreshRequested, this, &DashboardPage::refreshSpecificTab);
    connect(m_actionBar, &DashboardActionBar::openTabRefreshRequested, this,
            [this] { refreshSpecificTab(m_tabView->currentIndex()); });

    m_importFlow = new ImportDataFlow(this, [this] { return selectedAccountFacts(); });
    connect(m_importFlow, &ImportDataFlow::accountListReloadRequested, this, &DashboardPage::requestAccountList);
}

// Each top bar is made when its layout is first shown: a window that never narrows below 720 pixels
// never needs the compact one, nor a compact start the wide one.
void DashboardPage::ensureTopBar(bool compact)
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (!compact && !m_topBar) {
        m_topBar = new DashboardTopBar(m_userCentre->createTopBarAvatar(this), new NotificationBell, this);
        column->insertWidget(0, m_topBar);
        connectWideTopBar();
        m_topBar->setAccountRow(accountRow());
    }
    if (compact && !m_compactTopBar) {
        m_compactTopBar =
            new DashboardCompactTopBar(m_userCentre->createMobileAvatar(this), new NotificationBell, this);
        column->insertWidget(m_topBar ? 1 : 0, m_compactTopBar);
        connectCompactTopBar();
        m_compactTopBar->setAccountRow(accountRow());
    }
}

void DashboardPage::connectWideTopBar()
{
    connect(m_topBar, &DashboardTopBar::conditionsClicked, this, [this] { openConditions(); });
    connect(m_topBar, &DashboardTopBar::notebookClicked, this, [this] { openNotebook(); });
    connect(m_topBar, &DashboardTopBar::importClicked, m_importFlow, &ImportDataFlow::open);
    m_importFlow->setOpener(m_topBar->importButton());
    connect(m_topBar, &DashboardTopBar::tradeRecordsClicked, this,
            [this] { openJournalPage(QStringLiteral("/trade/record")); });
    connect(m_topBar, &DashboardTopBar::settingsClicked, this,
            [this] { openDialog(new SettingsPage, kSettingsSize); });
    connect(m_topBar, &DashboardTopBar::aboutClicked, this,
            [this] { AppAboutDialog::open(this); });
    connect(m_topBar, &DashboardTopBar::overviewClicked, this, &DashboardPage::onOverviewTab);
    connect(m_topBar, &DashboardTopBar::accountClicked, this, &DashboardPage::switchAccount);
    connect(m_topBar, &DashboardTopBar::sortOrderClicked, this, [this] { openAccountOrder(); });
    connect(m_topBar, &DashboardTopBar::accountSettingsClicked, this, [this] { openAccountSettings(); });
    connect(m_topBar, &DashboardTopBar::accountListClicked, this,
            [this] { openJournalPage(QStringLiteral("/account/list")); });
    connect(m_topBar, &DashboardTopBar::addAccountClicked, this, [this] { openAddAccount(); });
}

void DashboardPage::connectCompactTopBar()
{
    connect(m_compactTopBar, &DashboardCompactTopBar::notebookClicked, this, [this] { openNotebook(); });
    connect(m_compactTopBar, &DashboardCompactTopBar::conditionsClicked, this, [this] { openConditions(); });
    connect(m_compactTopBar, &DashboardCompactTopBar::overviewClicked, this,
            [this] { showAccountOverview(); });
    connect(m_compactTopBar, &DashboardCompactTopBar::accountClicked, this, &DashboardPage::switchAccount);
    connect(m_compactTopBar, &DashboardCompactTopBar::manageClicked, this,
            [this] { openAccountManagement(); });
}

// The list is asked for only once the remembered account and the user's order are known, so that the
// first selection and the first drawing of the tabs use them.
QCoro::Task<> DashboardPage::restoreRememberedAccountThenLoad()
{
    QPointer guard(this);
    const std::optional<qint64> remembered = co_await StorageUtils::getLastSelectedAccountId();
    if (!guard)
        co_return;
    m_rememberedAccountId = remembered;
    const std::optional<QList<qint64>> order = co_await SortOrderStore::accountOrder();
    if (!guard)
        co_return;
    m_accountSortOrder = order;
    m_preferencesRead = true;
    requestAccountList();
    // The holdings of the account shown last come while the list loads: its tab, made once the list is
    // in, shows them without asking again.
    if (const std::optional<qint64> likely = StorageUtils::lastShownAccountId())
        BlocRegistry::of(this).get<DashboardBloc>().prefetchPositions(*likely);
    refreshAccountRows();
}

QCoro::Task<> DashboardPage::reloadSortOrder()
{
    QPointer guard(this);
    const std::optional<QList<qint64>> order = co_await SortOrderStore::accountOrder();
    if (!guard || order == m_accountSortOrder)
        co_return;
    m_accountSortOrder = order;
    refreshAccountRows();
}

AccountBloc &DashboardPage::accountBloc() const
{
    return BlocRegistry::of(this).get<AccountBloc>();
}

void DashboardPage::requestAccountList()
{
    accountBloc().add(AccountGetListEvent{1, std::nullopt});
}

// Only a list or a reload changes the account row.
void DashboardPage::onAccountState()
{
    const AccountState &state = accountBloc().state();
    if (const auto *failed = std::get_if<AccountFailure>(&state)) {
        showAccountFailure(*failed);
        return;
    }
    if (const auto *list = std::get_if<AccountListSuccess>(&state)) {
        m_tabView->setListFailure(std::nullopt);
        m_listNotice->hide();
        m_accounts = enabledOnly(list->accounts);
        m_rowShowsList = true;
        refreshViews();
        QTimer::singleShot(0, this, &DashboardPage::settleSelection);
        return;
    }
    if (std::holds_alternative<AccountLoading>(state)) {
        m_rowShowsList = false;
        refreshAccountRows();
    }
}

// A failure changes no account: the row shows again the accounts it showed before the request. Where no
// account is shown the tabs' body tells the failure with "重试"; where accounts are, a list that did not
// reload is told above them, with "重试". A failed change of an account is told by the screen that asked.
void DashboardPage::showAccountFailure(const AccountFailure &failed)
{
    m_tabView->setListFailure(failed.failure, [this] { requestAccountList(); });
    if (!m_accounts)
        return;
    m_rowShowsList = true;
    refreshAccountRows();
    if (failed.ofList && hasAccounts())
        m_listNotice->showFailure(QStringLiteral("账户列表刷新失败：%1").arg(failed.failure.msg()));
}

void DashboardPage::settleSelection()
{
    if (!m_preferencesRead || !m_accounts)
        return;
    if (m_selectedAccountId && !selectedAccount())
        clearSelection();
    if (!m_selectedAccountId && !m_accounts->isEmpty())
        makeFirstSelection();
}

// The remembered account, else the first in the server's order (not the display order).
void DashboardPage::makeFirstSelection()
{
    const Account *remembered =
        m_rememberedAccountId ? findAccount(*m_accounts, *m_rememberedAccountId) : nullptr;
    const Account &chosen = remembered ? *remembered : m_accounts->first();
    m_selectedAccountId = chosen.id;
    m_selectedAccountName = chosen.accountName;
    StorageUtils::saveLastShownAccountId(chosen.id);
    m_statistics->setSelectedAccount(chosen.id);
    refreshViews();
    loadAccountStatistics(chosen.id);
}

void DashboardPage::switchAccount(qint64 accountId)
{
    if (!m_accounts || m_accounts->isEmpty())
        return;
    const Account *clicked = findAccount(*m_accounts, accountId);
    m_showOverview = false;
    m_selectedAccountId = accountId;
    m_selectedAccountName = (clicked ? *clicked : m_accounts->first()).accountName;
    StorageUtils::saveLastSelectedAccountId(accountId);
    m_rememberedAccountId = accountId;
    StorageUtils::saveLastShownAccountId(accountId);
    m_statistics->setSelectedAccount(accountId);
    refreshViews();
    loadAccountStatistics(accountId);
    // Only the accounts with a tab of their own are a click away: the others are not fetched ahead.
    QSet<qint64> tabbed;
    for (const Account &account : AccountRowTabs::of(accountRow()).tabbed)
        tabbed.insert(account.id);
    QList<qint64> serverOrder;
    for (const Account &account : *m_accounts) {
        if (tabbed.contains(account.id))
            serverOrder.append(account.id);
    }
    m_statistics->preloadOtherAccounts(serverOrder, accountId);
}

void DashboardPage::clearSelection()
{
    m_actionBar->showAccount(std::nullopt);
    m_importFlow->showAccount(std::nullopt);
    m_selectedAccountId.reset();
    m_selectedAccountName.reset();
    m_statistics->setSelectedAccount(std::nullopt);
    m_statistics->reset();
}

const Account *DashboardPage::selectedAccount() const
{
    if (!m_selectedAccountId || !m_accounts)
        return nullptr;
    return findAccount(*m_accounts, *m_selectedAccountId);
}

// Saved ids first, in their order, skipping ids without an account; the rest in the server's order.
QList<Account> DashboardPage::displayOrder() const
{
    return MobileAccountManagePage::sortAccounts(m_accounts.value_or(QList<Account>()), m_accountSortOrder);
}

bool DashboardPage::hasAccounts() const
{
    return m_accounts && !m_accounts->isEmpty();
}

DashboardAccountFacts DashboardPage::selectedAccountFacts() const
{
    DashboardAccountFacts facts;
    if (!m_selectedAccountId)
        return facts;
    facts.accountId = m_selectedAccountId;
    facts.accountName = m_selectedAccountName.value_or(QString());
    if (const Account *account = selectedAccount()) {
        const qint64 type = AccountType::of(account->accountType);
        facts.account = *account;
        facts.accountName = account->accountName;
        facts.accountType = type;
        facts.isMargin = AccountType::isMarginCapable(type);
        facts.isFund = AccountType::isFund(type);
        facts.etfFeeEnabled = account->fundInnerEnabled.value_or(0) == 1;
        facts.currencySymbol = AccountType::currencySymbol(type);
    }
    if (m_statistics) {
        if (const auto statistics = m_statistics->statistics())
            facts.availableCash = statistics->cashBalance;
    }
    return facts;
}

void DashboardPage::loadAccountStatistics(qint64 accountId, bool silent)
{
    if (m_statistics)
        m_statistics->load(accountId, silent);
}

void DashboardPage::refreshSpecificTab(int index)
{
    if (m_tabView)
        m_tabView->refreshTab(index);
}

void DashboardPage::setCompactLayout(bool compact)
{
    m_compact = compact;
    ensureTopBar(compact);
    if (m_topBar)
        m_topBar->setVisible(!compact);
    if (m_compactTopBar)
        m_compactTopBar->setVisible(compact);
    m_header->setCompact(compact);
    m_tabView->setCompact(compact);
}

void DashboardPage::refreshViews()
{
    if (!m_attached)
        return;
    const DashboardAccountFacts facts = selectedAccountFacts();
    StatisticsHeader::Display display;
    const std::optional<AccountStatistics> statistics = m_statistics->statistics();
    if (statistics)
        display.figures = StatisticsFigures::fromStatistics(*statistics, facts.accountType);
    display.loaded = statistics.has_value();
    display.loading = m_statistics->isLoading();
    display.isFund = facts.isFund;
    display.currencySymbol = facts.currencySymbol;
    // The tabs first: a newly selected account's first tab asks for its data as it is made.
    m_tabView->setAccount(facts);
    // An opening of the bar waiting for another account's data ends.
    m_actionBar->showAccount(m_showOverview ? std::nullopt : facts.accountId);
    m_importFlow->showAccount(m_showOverview ? std::nullopt : facts.accountId);
    m_header->setDisplay(display);
    if (facts.isFund != m_lastKindWasFund) {
        m_lastKindWasFund = facts.isFund;
        m_actionBar->setFundAccount(facts.isFund);
    }
    refreshAccountRows();
    placeOverview();
    m_body->setCurrentWidget(m_showOverview ? m_overview : m_main);
}

// The embedded overview lives only while overview mode is on; each time it starts afresh.
void DashboardPage::placeOverview()
{
    if (m_showOverview && !m_overview) {
        m_overview = new AccountOverviewPage(false, m_body);
        m_body->addWidget(m_overview);
    }
    if (!m_showOverview && m_overview) {
        m_body->removeWidget(m_overview);
        m_overview->deleteLater();
        m_overview = nullptr;
    }
}

AccountRowState DashboardPage::accountRow() const
{
    AccountRowState row;
    if (m_rowShowsList)
        row.accounts = displayOrder();
    row.selectedId = m_selectedAccountId;
    row.showOverview = m_showOverview;
    return row;
}

// Before the page has made its parts there is no row to refresh: it is drawn when they are made.
void DashboardPage::refreshAccountRows()
{
    const AccountRowState row = accountRow();
    if (m_topBar)
        m_topBar->setAccountRow(row);
    if (m_compactTopBar)
        m_compactTopBar->setAccountRow(row);
}

// Outside its market's trading hours an account's figures do not move, so the tick leaves them.
void DashboardPage::onRefreshTick()
{
    if (!m_selectedAccountId || m_statistics->isLoading())
        return;
    const Account *account = selectedAccount();
    const std::optional<int> type =
        account ? std::optional<int>(int(AccountType::of(account->accountType))) : std::nullopt;
    if (MarketHours::shouldAutoRefresh(type))
        loadAccountStatistics(*m_selectedAccountId, true);
}

void DashboardPage::onPushMessage(const QJsonObject &message)
{
    if (message.value(QStringLiteral("type")).toString() != QStringLiteral("ACCOUNT_DATA_UPDATED"))
        return;
    const QJsonValue accountId = message.value(QStringLiteral("accountId"));
    if (!m_selectedAccountId || !accountId.isDouble() || accountId.toDouble() != double(*m_selectedAccountId))
        return;
    loadAccountStatistics(*m_selectedAccountId, true);
}

void DashboardPage::showError(const QString &message)
{
    ErrorHandler::showErrorDialog(this, Failure::business(message));
}

// In the compact layout every dialog takes most of the window, whatever size it has in the wide one.
QCoro::Task<QVariant> DashboardPage::openDialog(QWidget *content, QSize wideSize, bool barrierDismissible)
{
    OverlayDialog::PanelConstraints constraints;
    constraints.fill = true;
    constraints.barrierDismissible = barrierDismissible;
    if (m_compact) {
        const QSize windowSize = window()->size();
        constraints.maxWidth = int(windowSize.width() * 0.95);
        constraints.maxHeight = int(windowSize.height() * 0.85);
        constraints.inset = 0;
    } else {
        constraints.maxWidth = wideSize.width();
        constraints.maxHeight = wideSize.height();
    }
    return pushPageOrDialog(this, content, constraints);
}

QCoro::Task<> DashboardPage::openConditions()
{
    if (!m_selectedAccountId) {
        showError(kSelectAccountFirst);
        co_return;
    }
    // Handed over: a page shown in a dialog has no way up to the root's blocs.
    BlocRegistry *registry = BlocRegistry::find(this);
    auto *page = new ConditionListPage(registry ? &registry->get<ConditionBloc>() : nullptr);
    if (m_compact)
        co_await pushPageOrDialog(this, page);
    else
        co_await openDialog(page, kConditionsSize);
}

QCoro::Task<> DashboardPage::openNotebook()
{
    co_await openDialog(new EnlightenmentDiaryPage(m_selectedAccountId), kNotebookSize, false);
}

// The order applies at once; an order that could not be stored says so, and lasts until the program ends.
QCoro::Task<> DashboardPage::openAccountOrder()
{
    if (!hasAccounts())
        co_return;
    const QPointer<DashboardPage> guard(this);
    AccountSortOrderDialog::SaveIds save = [guard](QList<qint64> ids) -> QCoro::Task<> {
        const QPointer<DashboardPage> page = guard;
        const bool stored = co_await SortOrderStore::saveAccountOrder(ids);
        if (!page)
            co_return;
        co_await page->reloadSortOrder();
        if (page)
            FloatingNote::show(page, stored ? QStringLiteral("账户排列顺序已保存")
                                            : QStringLiteral("账户排列顺序未能保存，仅在本次运行中有效"),
                               std::chrono::seconds(1));
    };
    co_await AccountSortOrderDialog::open(this, displayOrder(), std::move(save));
}

// True when the dialog saved; the saved order of the accounts is read again before it completes.
QCoro::Task<bool> DashboardPage::openAccountsDialog(QWidget *page, QSize wideSize)
{
    QPointer guard(this);
    const QVariant saved = co_await openDialog(page, wideSize);
    if (!guard || !saved.toBool())
        co_return false;
    co_await reloadSortOrder();
    co_return true;
}

QCoro::Task<bool> DashboardPage::openAccountEditor(std::optional<Account> account)
{
    return openAccountsDialog(new AccountEditPage(&accountBloc(), std::move(account)), kAccountEditSize);
}

QCoro::Task<> DashboardPage::openAccountSettings()
{
    if (!selectedAccount()) {
        showError(kSelectAccountFirst);
        co_return;
    }
    QPointer guard(this);
    ++m_pagesOver;
    const bool saved = co_await openAccountEditor(*selectedAccount());
    if (!guard)
        co_return;
    --m_pagesOver;
    // An edit saved before the editor was closed some other way counts as well.
    if (saved || !m_changedMeanwhile.isEmpty())
        reloadAfterJournalChanges();
}

QCoro::Task<> DashboardPage::openAddAccount()
{
    QPointer guard(this);
    const bool saved = co_await openAccountEditor(std::nullopt);
    if (!guard || !saved)
        co_return;
    requestAccountList();
}

// The page may have changed accounts and their order, so everything is read again whatever it returns.
QCoro::Task<> DashboardPage::openAccountManagement()
{
    QPointer guard(this);
    ++m_pagesOver;
    QWidget *managePage = new MobileAccountManagePage(&BlocRegistry::of(this).get<AccountBloc>());
    if (Navigator *navigator = Navigator::of(this))
        co_await navigator->push(managePage);
    else
        co_await pushPageOrDialog(this, managePage);
    if (!guard)
        co_return;
    --m_pagesOver;
    co_await reloadSortOrder();
    if (guard)
        reloadAfterJournalChanges();
}

// The account management and trade record pages take the whole window; whatever they changed
// (accounts, their trades) is read again when the user comes back.
QCoro::Task<> DashboardPage::openJournalPage(QString route)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !navigator->hasRoute(route))
        co_return;
    QPointer guard(this);
    ++m_pagesOver;
    co_await navigator->pushNamed(route);
    if (!guard)
        co_return;
    --m_pagesOver;
    reloadAfterJournalChanges();
}

// The pages reach every account: each whose journal they changed (a trade edited or deleted in 交易记录
// under its own account picker, an account cleared) is reported, its cached lists dropped. Whatever else
// they changed counts as a change of the selected account's data, reported last, so that its reload is the
// newest. The report reloads the holdings; the other tabs are read again after it.
void DashboardPage::reloadAfterJournalChanges()
{
    QList<qint64> reported(m_changedMeanwhile.cbegin(), m_changedMeanwhile.cend());
    std::sort(reported.begin(), reported.end());
    if (m_selectedAccountId) {
        reported.removeAll(*m_selectedAccountId);
        reported.append(*m_selectedAccountId);
    }
    QPointer guard(this);
    reportJournalChanges(reported);
    if (!guard)
        return;
    requestAccountList();
    refreshTabsBesideHoldings();
}

// A change noted while a page that may change more is open over the main screen is reported when the user
// comes back; one noted while none is (a dialog's import, a change answered after its page was left) at once.
void DashboardPage::onJournalChanged(qint64 accountId)
{
    if (m_pagesOver > 0)
        m_changedMeanwhile.insert(accountId);
    else
        reportJournalChanges({accountId});
}

// Each account's cached lists dropped and its change reported.
void DashboardPage::reportJournalChanges(const QList<qint64> &accounts)
{
    for (const qint64 accountId : accounts)
        m_changedMeanwhile.remove(accountId);
    QPointer guard(this);
    DashboardBloc &bloc = BlocRegistry::of(this).get<DashboardBloc>();
    for (const qint64 accountId : accounts) {
        bloc.clearAccountCache(accountId);
        bloc.changeSaved(accountId);
        if (!guard)
            return;
    }
}

QCoro::Task<> DashboardPage::showAccountOverview()
{
    if (hasAccounts()) {
        co_await openDialog(new AccountOverviewPage(true), kOverviewSize);
        co_return;
    }
    co_await showNoAccountsDialog();
}

QCoro::Task<> DashboardPage::showNoAccountsDialog()
{
    QPointer guard(this);
    auto *text = TextLabel::plain(QStringLiteral("您还没有添加任何账户，请先添加账户后再查看账户总览。"));
    text->setWordWrap(true);
    QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("去添加账户"), [](OverlayDialog &dialog) { dialog.pop(true); }},
    };
    const QVariant addAccount = co_await AdaptiveDialog::show(this, QStringLiteral("暂无账户"), text, actions);
    if (!guard || !addAccount.toBool())
        co_return;
    co_await openAddAccount();
}

void DashboardPage::onOverviewTab()
{
    if (!hasAccounts()) {
        showAccountOverview();
        return;
    }
    if (m_showOverview)
        return;
    m_showOverview = true;
    refreshViews();
}

// After a change reported to the bloc, which has asked for the holdings of the first tab already.
void DashboardPage::refreshTabsBesideHoldings()
{
    for (int index = 1; index < kTabCount; ++index)
        refreshSpecificTab(index);
}

