/*
 * Runs the flow behind each button as a coroutine that outlives the click. A click claims the
 * opener group, takes one snapshot of the account's facts and picks a flow from the button's place
 * and the kind of account. Flows that need holdings wait for them first, then open a dialog, and
 * only a saved result leads to tab signals or a report to the bloc; the fund plans report
 * regardless. Each flow keeps a guarded pointer to the bar and tests it after waiting, because the
 * bar can be destroyed while a dialog is open.
 */
#include "features/dashboard/presentation/actions/dashboard_action_bar.h"

#include "app_simple/services/api_service.h"
#include "app_simple/widgets/buy_sell_dialog.h"
#include "app_simple/widgets/transfer_in_out_dialog.h"
#include "shared/bloc/bloc_registry.h"
#include "core/errors/error_handler.h"
#include "core/utils/day_key.h"
#include "domain/entities/trade_type.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/review/review_diary_dialog.h"
#include "features/dashboard/presentation/actions/sell_position_selector.h"
#include "features/fund/presentation/dip/fund_dip_list_dialog.h"
#include "features/fund/presentation/show_fund_trade.h"
#include "shared/widgets/open_until_finished.h"
#include "shared/widgets/opener_group.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/push_page_or_dialog.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

// With no account selected, the first text answers the trade and transfer buttons and the second
// the review button.
const QString kSelectAccount = QStringLiteral("请先选择账户");
const QString kSelectOneAccount = QStringLiteral("请先选择一个账户");
const QString kNoPositions = QStringLiteral("当前账户没有持仓股票，无法卖出");
const QString kPositionsFailed = QStringLiteral("持仓加载失败，请重试");

// The position in the list is the button's place, so the order must match the choice of flow in
// runExclusively, and both lists need one label per button because they are read by index.
QStringList labelsFor(bool isFund)
{
    if (isFund)
        return {QStringLiteral("同步加仓"), QStringLiteral("同步减仓"), QStringLiteral("同步定投"),
                QStringLiteral("复盘日记")};
    return {QStringLiteral("买入"), QStringLiteral("卖出"), QStringLiteral("转入/转出"), QStringLiteral("复盘日记")};
}

// Fills what a purchase and a sale have in common; sell adds the chosen stock and its limit
// afterwards. The trade type is 1 for a purchase and 2 for a sale.
BuySellDialogInputs tradeInputs(const DashboardAccountFacts &facts, int tradeType,
                                const QList<StockPosition> &positions)
{
    BuySellDialogInputs inputs;
    inputs.accountId = facts.accountId.value_or(0);
    inputs.accountName = facts.accountName;
    inputs.tradeType = tradeType;
    inputs.availableCash = facts.availableCash;
    inputs.isMargin = facts.isMargin;
    inputs.currencySymbol = facts.currencySymbol;
    inputs.positions = BuySellDialogInputs::positionsOf(positions);
    inputs.etfFeeEnabled = facts.etfFeeEnabled;
    inputs.isFund = facts.isFund;
    return inputs;
}

// Whether the dialog was accepted; not when it was destroyed before it finished.
QCoro::Task<bool> accepted(QDialog *dialog)
{
    QPointer guard(dialog);
    const std::optional<int> result = co_await openUntilFinished(dialog);
    if (!guard)
        co_return false;
    // Deferred deletion lets any code of the dialog that is still on the call stack return first.
    guard->deleteLater();
    // An empty result compares unequal to Accepted, so a dialog that gave no result counts as not
    // accepted.
    co_return result == QDialog::Accepted;
}

} // namespace

DashboardActionBar::DashboardActionBar(FactsSource facts, QWidget *parent)
    : QWidget(parent), m_facts(std::move(facts)), m_openers(new OpenerGroup(this))
{
    setObjectName(QStringLiteral("DashboardActionBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(12);
    const QStringList labels = labelsFor(false);
    for (int place = 0; place < int(m_buttons.size()); ++place) {
        // The handler captures only the place. What that place means is decided at the click, so
        // the same buttons serve stock and fund accounts.
        auto *button = new PlatformButton(labels.at(place), [this, place] { onClicked(place); }, true,
                                          ButtonSize::large);
        button->setObjectName(QStringLiteral("actionButton%1").arg(place));
        layout->addWidget(button, 1);
        m_buttons[place] = button;
        m_openers->add(button);
    }
    m_openers->setScreen(this);
}

void DashboardActionBar::setFundAccount(bool isFund)
{
    // The flag steers the choice of flow as well as the labels, so the two have to change
    // together.
    m_isFund = isFund;
    const QStringList labels = labelsFor(isFund);
    for (int place = 0; place < int(m_buttons.size()); ++place)
        m_buttons[place]->setText(labels.at(place));
}

void DashboardActionBar::showAccount(std::optional<qint64> accountId)
{
    // The remembered account is not cleared when a flow ends, so it means something only while an
    // opening runs. Showing the same account again leaves its opening alone.
    if (m_openers->isOpening() && accountId != m_openingAccount)
        m_openers->leave();
}

std::optional<ReviewDiary> DashboardActionBar::todaysReview(const DashboardBloc &bloc, qint64 accountId)
{
    // No loaded list and a list without a match both give an empty result, which the review flow
    // treats as a new review. If several entries match, the first one in the list is used.
    const std::optional<ReviewDiariesLoaded> loaded = bloc.latestState<ReviewDiariesLoaded>(accountId);
    if (!loaded)
        return std::nullopt;
    const qint64 todayKey = DayKey::today();
    for (const ReviewDiary &diary : loaded->diaries) {
        if (diary.reviewDate == todayKey && diary.accountId == accountId)
            return diary;
    }
    return std::nullopt;
}

void DashboardActionBar::onClicked(int place)
{
    // The returned task is dropped on purpose: the flow carries on by itself after this handler
    // has returned.
    runExclusively(place);
}

// One flow at a time: a double click, or a click while the positions are still loading, starts nothing
// more; while the positions load the clicked button turns its ring and the others are disabled.
QCoro::Task<> DashboardActionBar::runExclusively(int place)
{
    // The opening lives in this coroutine's frame, so it is held until the awaited flow has ended,
    // dialogs included.
    const std::optional<OpenerGroup::Opening> opening = m_openers->start(m_buttons[place]);
    if (!opening)
        co_return;
    // The facts are read once and passed by value, so a flow keeps to the account it was clicked
    // for even if the selection changes during a wait.
    const DashboardAccountFacts facts = m_facts ? m_facts() : DashboardAccountFacts{};
    m_openingAccount = facts.accountId;
    // Place 3 is tested before the kind of account because both kinds have the review there. For a
    // fund, place 2 opens the plans and places 0 and 1 become trade types 1 and 2; for a stock
    // account, place 2 falls through to the transfer.
    if (!facts.accountId)
        showError(place == 3 ? kSelectOneAccount : kSelectAccount);
    else if (place == 3)
        co_await reviewDiary(facts);
    else if (m_isFund && place == 2)
        co_await fundPlans(facts);
    else if (m_isFund)
        co_await fundTrade(facts, place == 0 ? 1 : 2);
    else if (place == 0)
        co_await buy(facts);
    else if (place == 1)
        co_await sell(facts);
    else
        co_await transfer(facts);
}

QCoro::Task<> DashboardActionBar::buy(DashboardAccountFacts facts)
{
    QPointer guard(this);
    // The buy dialog offers the held stocks as a help only: it opens without them when they cannot load.
    const PositionsWait::Answer held = co_await positionsOf(*facts.accountId);
    // A failed load passes this test with no positions and still opens the dialog; only an opening
    // that was left stops here.
    if (!guard || held.left)
        co_return;
    co_await trade(tradeInputs(facts, 1, held.positions.value_or(QList<StockPosition>())));
}

QCoro::Task<> DashboardActionBar::sell(DashboardAccountFacts facts)
{
    QPointer guard(this);
    const PositionsWait::Answer held = co_await positionsOf(*facts.accountId);
    if (!guard || held.left)
        co_return;
    // Unlike a purchase, a sale cannot go on without holdings, and a failed load must not be
    // reported as an empty account, so the two cases have their own messages.
    if (!held.positions) {
        showError(kPositionsFailed);
        co_return;
    }
    if (held.positions->isEmpty()) {
        showError(kNoPositions);
        co_return;
    }
    const std::optional<StockPosition> chosen
        = co_await SellPositionSelector::choose(this, *held.positions, facts.accountName);
    // The answer above covers leaving only during the load. The user can also leave the account
    // while the selector is open, so that is asked again here.
    if (!guard || !chosen || m_openers->hasLeft())
        co_return;
    BuySellDialogInputs inputs = tradeInputs(facts, 2, *held.positions);
    inputs.stockCode = chosen->stockCode;
    inputs.stockName = chosen->stockName;
    // The whole holding is the upper limit of the sale.
    inputs.maxSellQuantity = chosen->holdQuantity;
    co_await trade(std::move(inputs));
}

QCoro::Task<> DashboardActionBar::trade(BuySellDialogInputs inputs)
{
    QPointer guard(this);
    // Read before the inputs are moved into the dialog, as they must not be relied on afterwards.
    const qint64 accountId = inputs.accountId;
    auto *dialog = new BuySellDialog(ApiService(), std::move(inputs), this);
    const bool saved = co_await accepted(dialog);
    if (!guard || !saved)
        co_return;
    emit tabSelectionRequested(adjustmentsTab);
    emit tabRefreshRequested(adjustmentsTab);
    // Directly connected receivers run inside the emits above and could destroy the bar, so it is
    // tested again before the bloc is looked up through it. The same holds after changeSaved.
    if (!guard)
        co_return;
    bloc().changeSaved(accountId);
    if (guard)
        bloc().add(FetchClosedPositions{accountId});
}

QCoro::Task<> DashboardActionBar::transfer(DashboardAccountFacts facts)
{
    QPointer guard(this);
    auto *dialog = new TransferInOutDialog(ApiService(), *facts.accountId, facts.accountName, facts.availableCash,
                                           false, this);
    // A dialog closed without a result gives an invalid variant, which converts to false and so
    // counts as not saved.
    const QVariant saved = co_await dialog->showForResult();
    if (!guard || !saved.toBool())
        co_return;
    emit tabSelectionRequested(fundRecordsTab);
    emit tabRefreshRequested(fundRecordsTab);
    if (guard)
        bloc().changeSaved(*facts.accountId);
}

// A redemption offers the account's holdings as they are after its last trade; without them it opens
// nothing, as a redemption of nothing held would record a sale with the dearest fee.
QCoro::Task<> DashboardActionBar::fundTrade(DashboardAccountFacts facts, int tradeType)
{
    QPointer guard(this);
    FundTradeOptions options{.account = facts.account};
    // Only a redemption waits for the holdings; a subscription opens at once with the account
    // alone.
    if (tradeType == TradeType::Sell) {
        const PositionsWait::Answer held = co_await positionsOf(*facts.accountId);
        if (!guard || held.left)
            co_return;
        if (!held.positions) {
            showError(kPositionsFailed);
            co_return;
        }
        options.positions = *held.positions;
    }
    const std::optional<bool> saved
        = co_await showFundTrade(this, *facts.accountId, facts.accountName, ApiService(), tradeType, std::move(options));
    // An empty result and false both mean that nothing was saved, and then the bloc is told
    // nothing.
    if (guard && saved == true)
        bloc().changeSaved(*facts.accountId);
}

// The plan list saves as it goes and says nothing of it: whatever it did, the open tab and the
// account's figures are read again after it.
QCoro::Task<> DashboardActionBar::fundPlans(DashboardAccountFacts facts)
{
    QPointer guard(this);
    co_await FundDipListDialog::open(this, *facts.accountId, ApiService());
    if (!guard)
        co_return;
    // This signal carries no index because the plans can be opened over whichever tab is showing.
    emit openTabRefreshRequested();
    if (guard)
        bloc().changeSaved(*facts.accountId);
}

QCoro::Task<> DashboardActionBar::reviewDiary(DashboardAccountFacts facts)
{
    QPointer guard(this);
    const std::optional<ReviewDiary> entry = todaysReview(bloc(), *facts.accountId);
    // Today's entry is edited; without one a new review is written.
    const bool saved = co_await ReviewDiaryDialog::open(this, ApiService(), *facts.accountId, entry);
    if (!guard || !saved)
        co_return;
    // The tab follows the facts taken at the click and not the bar's current mode, which may have
    // changed while the dialog was open. Fund reviews are on tab 4, stock reviews on tab 5.
    const int tab = facts.isFund ? fundReviewTab : stockReviewTab;
    emit tabSelectionRequested(tab);
    if (guard)
        emit tabRefreshRequested(tab);
}

QCoro::Task<PositionsWait::Answer> DashboardActionBar::positionsOf(qint64 accountId)
{
    // Hands on the task without being a coroutine itself. The limit is read at the call, so
    // changing it later does not affect a wait already under way.
    return PositionsWait::newest(bloc(), accountId, m_positionsWait, *m_openers);
}

void DashboardActionBar::showError(const QString &message)
{
    ErrorHandler::showErrorDialog(this, Failure::business(message));
}

DashboardBloc &DashboardActionBar::bloc()
{
    // Looked up through the widget at each use, which requires the bar to be alive; callers test
    // their guard first once they have waited.
    return BlocRegistry::of(this).get<DashboardBloc>();
}
