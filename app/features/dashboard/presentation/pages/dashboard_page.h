#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/account.h"
#include "features/dashboard/presentation/header/account_row_state.h"
#include "features/dashboard/presentation/common/dashboard_account_facts.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <optional>

class AccountBloc;
struct AccountFailure;
class AccountTabView;
class DashboardActionBar;
class DashboardCompactTopBar;
class DashboardTopBar;
class ImportDataFlow;
class QStackedWidget;
class ReloadFailureNotice;
class StatisticsHeader;
class StatisticsLoader;
class UserCentre;

// The signed-in main screen: the user's enabled accounts as tabs, at most one of them selected, and
// for it the statistics header, the account's tabs and the action bar. At 720 pixels and wider it
// shows the wide layout, below it the compact one; in the wide layout the overview pseudo-tab
// replaces all of that by the cross-account overview until an account is clicked.
//
// The selected account's facts always come from the newest account list known, so that they stay
// that account's own while the list reloads; the figures and the cash are those of the selected
// account or none.
class DashboardPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int compactWidthLimit = 720;

    explicit DashboardPage(QWidget *parent = nullptr);
    ~DashboardPage() override;

    std::optional<qint64> selectedAccountId() const { return m_selectedAccountId; }
    DashboardAccountFacts selectedAccountFacts() const;
    bool isCompactLayout() const { return m_compact; }
    bool isShowingOverview() const { return m_showOverview; }

    void loadAccountStatistics(qint64 accountId, bool silent = false);
    void refreshSpecificTab(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Start-up that needs the application's blocs, once the page sits under the root.
    void attach();
    void buildContent();
    void ensureTopBar(bool compact);
    void connectWideTopBar();
    void connectCompactTopBar();
    QCoro::Task<> restoreRememberedAccountThenLoad();
    QCoro::Task<> reloadSortOrder();

    AccountBloc &accountBloc() const;
    void requestAccountList();
    void onAccountState();
    void showAccountFailure(const AccountFailure &failed);
    void settleSelection();
    void makeFirstSelection();
    void switchAccount(qint64 accountId);
    void clearSelection();
    const Account *selectedAccount() const;
    QList<Account> displayOrder() const;
    bool hasAccounts() const;

    void setCompactLayout(bool compact);
    void refreshViews();
    AccountRowState accountRow() const;
    void refreshAccountRows();
    void placeOverview();

    void onRefreshTick();
    void onPushMessage(const QJsonObject &message);

    void showError(const QString &message);
    QCoro::Task<QVariant> openDialog(QWidget *content, QSize wideSize, bool barrierDismissible = true);
    QCoro::Task<> openConditions();
    QCoro::Task<> openNotebook();
    QCoro::Task<> openAccountOrder();
    QCoro::Task<bool> openAccountsDialog(QWidget *page, QSize wideSize);
    // The editor of `account`, or of a new account when none.
    QCoro::Task<bool> openAccountEditor(std::optional<Account> account);
    QCoro::Task<> openAccountSettings();
    QCoro::Task<> openAddAccount();
    QCoro::Task<> openAccountManagement();
    QCoro::Task<> openJournalPage(QString route);
    void reloadAfterJournalChanges();
    void onJournalChanged(qint64 accountId);
    void reportJournalChanges(const QList<qint64> &accounts);
    QCoro::Task<> showAccountOverview();
    QCoro::Task<> showNoAccountsDialog();
    void onOverviewTab();
    void refreshTabsBesideHoldings();

    ApiService m_apiService;
    bool m_attached = false;
    bool m_compact = false;
    bool m_preferencesRead = false;
    bool m_showOverview = false;
    std::optional<qint64> m_selectedAccountId;
    std::optional<QString> m_selectedAccountName;
    std::optional<qint64> m_rememberedAccountId;
    std::optional<QList<qint64>> m_accountSortOrder;
    // The newest account list, in the server's order, and whether the account row shows it (a reload
    // empties the row until its list arrives, or until it fails and the row shows this one again).
    std::optional<QList<Account>> m_accounts;
    bool m_rowShowsList = false;
    bool m_lastKindWasFund = false;
    // The pages open over the main screen that may change accounts' journals (交易记录, 账户管理, the
    // account's settings), and the accounts whose changes they noted, reported when the user comes back.
    int m_pagesOver = 0;
    QSet<qint64> m_changedMeanwhile;

    UserCentre *m_userCentre = nullptr;
    StatisticsLoader *m_statistics = nullptr;
    DashboardTopBar *m_topBar = nullptr;
    DashboardCompactTopBar *m_compactTopBar = nullptr;
    ReloadFailureNotice *m_listNotice = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_main = nullptr;
    QWidget *m_overview = nullptr;
    StatisticsHeader *m_header = nullptr;
    AccountTabView *m_tabView = nullptr;
    DashboardActionBar *m_actionBar = nullptr;
    ImportDataFlow *m_importFlow = nullptr;
};
