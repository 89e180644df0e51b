/*
 * Holds what the user entered for a fund subscription or redemption and derives every figure from
 * it on demand, so no derived value can go stale. The trade day and period give the confirmation
 * day, which gives the holding days, which choose the redemption rate; with the NAV and the typed
 * text this yields amount, shares and fee. Arithmetic stays in exact fractions until the request
 * is built. Ask refusal() before request(), because request() writes 0 for a figure that cannot be
 * recorded.
 */
#include "features/fund/presentation/rules/fund_trade_rules.h"

#include "core/formatting/filled_figure.h"
#include "core/utils/money_units.h"
#include "core/utils/day_key.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "domain/entities/market_code.h"
#include "core/utils/journal_time.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 kDayMsecs = 24LL * 3600 * 1000;

ExactFraction hundred()
{
    return ExactFraction::integer(100);
}

qint64 roundedOr0(const ExactFraction &value, int decimals)
{
    return value.rounded(decimals).value_or(0);
}

// An empty field, or a lone point, is no number yet: nothing to tell while it is being typed.
bool isNoNumberYet(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String(".");
}

} // namespace

// A trade type other than redemption is taken as a subscription. An empty tier list is replaced by
// the defaults, since rateForDays() reads the last tier without asking whether there is one.
FundTradeRules::FundTradeRules(int tradeType, FundFeeSettings fees, QDateTime openedAt)
    : m_tradeType(tradeType == redemption ? redemption : subscription),
      m_tradeTime(JournalTime::at(openedAt)),
      m_defaultBuyRate(fees.defaultBuyRate),
      m_redeemTiers(fees.redeemTiers.isEmpty() ? FundFeeSettings::defaultTiers() : fees.redeemTiers)
{
}

// Leaves the NAV as it is; a change of fund also needs clearFund() or setNav(), or the old NAV
// prices the new fund.
void FundTradeRules::selectFund(StockSearchResult hit)
{
    m_selectedFund = std::move(hit);
}

void FundTradeRules::clearFund()
{
    m_selectedFund.reset();
    m_nav.reset();
    m_navDate.reset();
}

// The earliest trade, the typed shares and the chosen rate belong to the previous holding, so they
// go with it. The NAV stays until it is set again.
void FundTradeRules::choosePosition(StockPosition position)
{
    m_selectedPosition = std::move(position);
    m_earliestTrade = EarliestTrade{};
    m_sharesText.clear();
    m_redeemRateOverride.reset();
}

bool FundTradeRules::needsEarliestTrade() const
{
    return !isBuy() && m_selectedPosition && m_selectedPosition->firstBuyTime <= 0;
}

void FundTradeRules::setTradeDay(const QDate &day, Period period)
{
    m_tradeTime = JournalTime::of(day);
    m_tradePeriod = period;
}

void FundTradeRules::setNav(std::optional<qint64> nav, std::optional<qint64> navDate)
{
    m_nav = nav;
    m_navDate = navDate;
}

ExactFraction FundTradeRules::buyRate() const
{
    return m_buyRateOverride.value_or(m_defaultBuyRate);
}

// The choice is kept as a rate, not an index: tiers with the same rate are chosen together, and
// choosing the current rate again returns to the automatic one.
void FundTradeRules::toggleTier(int index)
{
    if (index < 0 || index >= m_redeemTiers.size())
        return;
    const ExactFraction rate = m_redeemTiers.at(index).ratePercent;
    if (m_redeemRateOverride == rate)
        m_redeemRateOverride.reset();
    else
        m_redeemRateOverride = rate;
}

QString FundTradeRules::fundCode() const
{
    if (isBuy())
        return m_selectedFund ? m_selectedFund->stockCode : QString();
    return m_selectedPosition ? m_selectedPosition->stockCode : QString();
}

QString FundTradeRules::fundName() const
{
    if (isBuy() && m_selectedFund)
        return m_selectedFund->stockName;
    if (!isBuy() && m_selectedPosition)
        return m_selectedPosition->stockName;
    return QStringLiteral("--");
}

QDateTime FundTradeRules::navConfirmDate() const
{
    QDateTime day = m_tradeTime;
    // The extra day comes before the weekend is skipped: Friday after three becomes Saturday and
    // then Monday. Only Saturdays and Sundays are skipped.
    if (m_tradePeriod == Period::AfterThree)
        day = day.addDays(1);
    while (day.date().dayOfWeek() > 5)
        day = day.addDays(1);
    return day;
}

qint64 FundTradeRules::navDayKey() const
{
    return DayKey::of(navConfirmDate().date());
}

// Without a position the answer is 0 days; an empty result means that the days are unknown. A
// first buy time counts full 24-hour spans, so 6 days and 23 hours give 6, while an earliest trade
// counts calendar days.
std::optional<qint64> FundTradeRules::holdingDays() const
{
    if (!m_selectedPosition)
        return 0;
    if (m_selectedPosition->firstBuyTime > 0)
        return (navConfirmDate().toMSecsSinceEpoch() - m_selectedPosition->firstBuyTime) / kDayMsecs;
    if (m_earliestTrade.status == EarliestTrade::Status::Found && m_earliestTrade.day.isValid())
        return m_earliestTrade.day.daysTo(navConfirmDate().date());
    return std::nullopt;
}

std::optional<QString> FundTradeRules::holdingDaysNote() const
{
    if (holdingDays())
        return std::nullopt;
    // Added to each message except the one for a running read, after which the tier may still be
    // chosen automatically.
    const QString pick = QStringLiteral("，请按实际持有天数选择赎回费率");
    switch (m_earliestTrade.status) {
    case EarliestTrade::Status::Reading:
        return QStringLiteral("该基金没有首次买入时间，正在读取交易记录以计算持有天数…");
    case EarliestTrade::Status::Failed:
        return QStringLiteral("读取交易记录失败，无法计算持有天数（") + m_earliestTrade.failure + QStringLiteral("）") + pick;
    case EarliestTrade::Status::NotAllRead:
        return QStringLiteral("未能读取该基金的全部交易记录，无法确定首次买入日") + pick;
    case EarliestTrade::Status::NoTrades:
    case EarliestTrade::Status::Found:
        break;
    }
    return QStringLiteral("该基金没有首次买入时间，也没有交易记录，无法计算持有天数") + pick;
}

// Takes the first tier whose bound reaches the days, so the tiers must ascend. With the default
// tiers, 7 days cost 1.5 %, 8 days 0.75 % and 731 days nothing. A holding beyond the last bound
// takes the last tier.
ExactFraction FundTradeRules::rateForDays(qint64 days) const
{
    for (const FundRedeemTier &tier : m_redeemTiers) {
        if (tier.days >= days)
            return tier.ratePercent;
    }
    return m_redeemTiers.last().ratePercent;
}

std::optional<ExactFraction> FundTradeRules::automaticRatePercent() const
{
    const std::optional<qint64> days = holdingDays();
    if (!days)
        return std::nullopt;
    return rateForDays(*days);
}

std::optional<ExactFraction> FundTradeRules::redeemRatePercent() const
{
    if (m_redeemRateOverride)
        return m_redeemRateOverride;
    return automaticRatePercent();
}

bool FundTradeRules::isTierChosen(int index) const
{
    // An unknown rate equals no tier, so nothing is marked then; tiers that share the rate are all
    // marked.
    return index >= 0 && index < m_redeemTiers.size() && m_redeemTiers.at(index).ratePercent == redeemRatePercent();
}

bool FundTradeRules::isTierAutomatic(int index) const
{
    // A rate chosen by hand removes this mark even if it equals the automatic one.
    return !m_redeemRateOverride && index >= 0 && index < m_redeemTiers.size()
        && m_redeemTiers.at(index).ratePercent == automaticRatePercent();
}

ExactFraction FundTradeRules::amountYuan() const
{
    if (isBuy())
        return numberOf(m_amountText, amountDecimals);
    const ExactFraction shares = numberOf(m_sharesText, sharesDecimals);
    if (!shares.isPositive() || !hasNav())
        return ExactFraction();
    // The gross amount before the fee: 1000 shares at a NAV of 1.25 give 1250.
    return shares * navYuan();
}

ExactFraction FundTradeRules::estimatedShares() const
{
    if (!isBuy())
        return numberOf(m_sharesText, sharesDecimals);
    const ExactFraction amount = numberOf(m_amountText, amountDecimals);
    if (!hasNav() || !amount.isPositive())
        return ExactFraction();
    // The typed amount includes the fee, so it is divided by 1 + rate first: 1001.5 at 0.0015
    // leaves 1000, which buys 800 shares at 1.25.
    return amount / (ExactFraction::integer(1) + buyRate()) / navYuan();
}

ExactFraction FundTradeRules::estimatedFeeYuan() const
{
    if (isBuy())
        return numberOf(m_amountText, amountDecimals) * buyRate();
    const std::optional<ExactFraction> rate = redeemRatePercent();
    // An unknown rate gives an invalid figure instead of 0, so that fmt() shows "--" and not a
    // free redemption.
    if (!rate)
        return ExactFraction::invalid();
    // The redemption rate is a percent, unlike the buy rate, which is a fraction: 1250 at 1.5
    // costs 18.75.
    return amountYuan() * *rate / hundred();
}

ExactFraction FundTradeRules::proceedsYuan() const
{
    return amountYuan() - estimatedFeeYuan();
}

bool FundTradeRules::hasInput() const
{
    return numberOf(inputText(), inputDecimals()).isPositive();
}

std::optional<QString> FundTradeRules::inputProblem() const
{
    if (isNoNumberYet(inputText()) || !TypedNumber::faultOf(inputText(), inputDecimals()))
        return std::nullopt;
    if (isBuy())
        return QStringLiteral("申购金额格式不正确，请输入数字，最多两位小数");
    return QStringLiteral("赎回份额格式不正确，请输入数字，最多三位小数");
}

QString FundTradeRules::sharesForRatio(int numerator, int denominator) const
{
    // A holding the journal shows below zero has no part to redeem: a share field takes no sign.
    const ExactFraction held = heldShares().sign() > 0 ? heldShares() : ExactFraction();
    const ExactFraction part = held * ExactFraction::integer(numerator) / ExactFraction::integer(denominator);
    // Cut, not rounded, so a part never exceeds the holding: two thirds of 100 shares are 66.666,
    // not 66.667.
    const qint64 thousandths = part.truncated(sharesDecimals).value_or(0);
    return FilledFigure::exact(MoneyUnits::exactUnits(thousandths), amountDecimals);
}

// Returns the first problem only, so the order matters. The format is checked before the amount
// because numberOf() reads faulty text as 0, which would be told as missing input. The tier comes
// before the recordable figures because the fee is invalid without a rate.
std::optional<FundTradeRules::Refusal> FundTradeRules::refusal() const
{
    if (fundCode().isEmpty())
        return Refusal{Part::Fund,
                       isBuy() ? QStringLiteral("请先搜索并选择基金") : QStringLiteral("请选择要赎回的基金")};
    // A search hit or the opener's code may name no fund: a subscription of it would be a holding of nothing.
    if (isBuy() && MarketCode::isNone(fundCode()))
        return Refusal{Part::Fund, QStringLiteral("基金代码无效，请重新搜索并选择基金")};
    if (const std::optional<QString> problem = inputProblem())
        return Refusal{Part::Input, *problem};
    if (!amountYuan().isPositive())
        return Refusal{Part::Input,
                       isBuy() ? QStringLiteral("请输入申购金额") : QStringLiteral("请输入赎回份额")};
    if (!isBuy() && m_selectedPosition && heldShares() < numberOf(m_sharesText, sharesDecimals))
        return Refusal{Part::Input, QStringLiteral("赎回份额超过持有份额")};
    if (!isBuy() && !redeemRatePercent())
        return Refusal{Part::Tier, QStringLiteral("持有天数未知，请选择赎回费率")};
    if (const std::optional<QString> unrecordable = unrecordableFigure())
        return Refusal{Part::Input, *unrecordable};
    return std::nullopt;
}

// A figure of the request that the journal cannot record in thousandths; such a trade is never sent.
std::optional<QString> FundTradeRules::unrecordableFigure() const
{
    if (!MoneyUnits::toThousandths(amountYuan()))
        return MoneyInput::tooLarge(isBuy() ? QStringLiteral("申购金额") : QStringLiteral("赎回金额"));
    if (!MoneyUnits::toThousandths(estimatedShares()))
        return MoneyInput::tooLarge(isBuy() ? QStringLiteral("确认份额") : QStringLiteral("赎回份额"));
    if (!MoneyUnits::toThousandths(estimatedFeeYuan()))
        return MoneyInput::tooLarge(QStringLiteral("手续费"));
    return std::nullopt;
}

TradeTransaction FundTradeRules::request(qint64 accountId, qint64 sentAt) const
{
    TradeTransaction trade;
    trade.accountId = accountId;
    trade.stockCode = fundCode();
    trade.stockName = fundName();
    trade.tradeType = m_tradeType;
    // The NAV is held in thousandths: 1250 stands for 1.25. The trade price takes hundredths, 125,
    // and navPrice below takes ten-thousandths, 12500.
    trade.tradePrice = m_nav ? roundedOr0(ExactFraction::scaled(*m_nav, 1), 0) : 0;
    trade.tradeQuantity = MoneyUnits::toThousandths(estimatedShares()).value_or(0);
    trade.tradeAmount = MoneyUnits::toThousandths(amountYuan()).value_or(0);
    const qint64 fee = MoneyUnits::toThousandths(estimatedFeeYuan()).value_or(0);
    // An automatic redemption fee below one thousandth is left unset, while a subscription or a
    // rate chosen by hand sends its fee even when it is 0.
    if (isBuy() || m_redeemRateOverride || fee >= 1)
        trade.totalFee = fee;
    // This is the moment of sending; the day the user picked reaches the request only through
    // confirmDate.
    trade.tradeDate = sentAt;
    trade.tradeRemark = isBuy() ? QStringLiteral("基金同步买入(申购)") : QStringLiteral("基金同步卖出(赎回)");
    if (m_nav)
        trade.navPrice = *m_nav * 10;
    trade.confirmDate = navConfirmDate().toMSecsSinceEpoch();
    if (!isBuy())
        trade.feeManualSelected = m_redeemRateOverride.has_value();
    return trade;
}

// Sizes are compared without the sign: below 0.0001 the text is "0.00", below 100 it has four
// decimals, as in "12.5000", and from 100 on two, as in "250.00".
QString FundTradeRules::fmt(const ExactFraction &value)
{
    if (!value.isValid())
        return QStringLiteral("--");
    const ExactFraction magnitude = value.sign() < 0 ? ExactFraction() - value : value;
    if (magnitude < ExactFraction::scaled(1, 4))
        return QStringLiteral("0.00");
    return value.fixed(magnitude < hundred() ? 4 : 2);
}

QString FundTradeRules::fmt2(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// The index must lie within the list. After the first tier, a rate of 0 marks the open end, so the
// last default tier reads "730天 ≤ 持有天数" and its bound of 999999 stays hidden.
QString FundTradeRules::tierLabel(const QList<FundRedeemTier> &tiers, int index)
{
    const FundRedeemTier &tier = tiers.at(index);
    if (index == 0)
        return QStringLiteral("持有天数 ≤ %1天").arg(tier.days);
    const qint64 previous = tiers.at(index - 1).days;
    if (tier.ratePercent.sign() != 0)
        return QStringLiteral("%1天 ≤ 持有天数 ≤ %2天").arg(previous).arg(tier.days);
    return QStringLiteral("%1天 ≤ 持有天数").arg(previous);
}

// Text that is no number reads as 0, so only inputProblem() can tell a typing fault from an empty
// field.
ExactFraction FundTradeRules::numberOf(const QString &text, int decimals)
{
    return TypedNumber::exact(text, decimals).value_or(ExactFraction());
}

ExactFraction FundTradeRules::heldShares() const
{
    return MoneyUnits::exactUnits(m_selectedPosition ? m_selectedPosition->holdQuantity : 0);
}

ExactFraction FundTradeRules::navYuan() const
{
    // 0 without a NAV, which is why estimatedShares() asks hasNav() before it divides by this.
    return MoneyUnits::exactUnits(m_nav.value_or(0));
}
