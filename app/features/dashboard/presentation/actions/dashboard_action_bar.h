#pragma once

#include "domain/entities/review_diary.h"
#include "domain/entities/stock_position.h"
#include "features/dashboard/presentation/actions/positions_wait.h"
#include "features/dashboard/presentation/common/dashboard_account_facts.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

class DashboardBloc;
class OpenerGroup;
class QDialog;
class QPushButton;
struct BuySellDialogInputs;

// The bar of four buttons at the bottom of the main screen that records trades, transfers and the day's
// review for the selected account. It asks the page for the selected account's facts at each click and
// tells the page what to show and reload afterwards; a saved change is reported to the bloc
// (DashboardBloc::changeSaved). An opening that waits (for the holdings after a trade) belongs to the
// account it was clicked for: once another account or the overview is shown, or the bar is hidden, it
// ends and opens nothing.
class DashboardActionBar : public QWidget
{
    Q_OBJECT
public:
    using FactsSource = std::function<DashboardAccountFacts()>;

    static constexpr std::chrono::milliseconds defaultPositionsWait = PositionsWait::defaultLimit;
    static constexpr int adjustmentsTab = 2;
    static constexpr int fundRecordsTab = 3;
    static constexpr int stockReviewTab = 5;
    static constexpr int fundReviewTab = 4;

    explicit DashboardActionBar(FactsSource facts, QWidget *parent = nullptr);

    // Fund accounts get other buttons than stock accounts.
    void setFundAccount(bool isFund);
    // The account the bar acts for now (none while the overview shows): an opening of another account ends.
    void showAccount(std::optional<qint64> accountId);

    // How long a trade waits for the positions of an account that were never loaded, or not since its last
    // trade.
    void setPositionsWait(std::chrono::milliseconds limit) { m_positionsWait = limit; }

    // Today's review of the account in the newest review list the bloc loaded for it, if any.
    static std::optional<ReviewDiary> todaysReview(const DashboardBloc &bloc, qint64 accountId);

signals:
    void tabSelectionRequested(int index);
    void tabRefreshRequested(int index);
    void openTabRefreshRequested();

private:
    void onClicked(int place);
    QCoro::Task<> runExclusively(int place);
    // The flows run for the selected account only: `facts.accountId` is set.
    QCoro::Task<> buy(DashboardAccountFacts facts);
    QCoro::Task<> sell(DashboardAccountFacts facts);
    QCoro::Task<> transfer(DashboardAccountFacts facts);
    // `tradeType` 1 subscribes, 2 redeems.
    QCoro::Task<> fundTrade(DashboardAccountFacts facts, int tradeType);
    QCoro::Task<> fundPlans(DashboardAccountFacts facts);
    QCoro::Task<> reviewDiary(DashboardAccountFacts facts);

    // The account's holdings after its last change; `left` when the user left the account meanwhile.
    QCoro::Task<PositionsWait::Answer> positionsOf(qint64 accountId);
    QCoro::Task<> trade(BuySellDialogInputs inputs);
    void showError(const QString &message);
    DashboardBloc &bloc();

    FactsSource m_facts;
    std::array<QPushButton *, 4> m_buttons{};
    OpenerGroup *m_openers;
    // The account of the opening that runs.
    std::optional<qint64> m_openingAccount;
    bool m_isFund = false;
    std::chrono::milliseconds m_positionsWait = defaultPositionsWait;
};
