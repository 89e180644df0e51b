#pragma once

#include "app_simple/models/stock_search_result.h"
#include "app_simple/models/trade_transaction.h"
#include "core/utils/exact_fraction.h"
#include "core/utils/money_units.h"
#include "domain/entities/stock_position.h"
#include "domain/entities/trade_type.h"
#include "features/fund/presentation/rules/fund_fee_settings.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What a fund subscription or redemption form holds and what follows from it: the NAV confirmation day,
// the holding days and the redemption tier, the estimated amount, shares and fee, the checks before
// sending and the trade request. No widgets and no clock: the moment the form opened and the moment of
// sending are given. Every figure is worked out exactly and rounded halves away from zero.
class FundTradeRules
{
public:
    static constexpr int subscription = TradeType::Buy;
    static constexpr int redemption = TradeType::Sell;

    enum class Period { BeforeThree, AfterThree };

    // The part of the form a refusal is about: the fund chosen, the amount (subscription) or shares
    // (redemption) typed, or the redemption's tier. The dialog drops a refusal once its part changes.
    enum class Part { Fund, Input, Tier };

    // What the dialog knows of the earliest trade of a held fund whose first buy time is unknown, from
    // which its days are then counted.
    struct EarliestTrade
    {
        enum class Status { Reading, Found, NoTrades, NotAllRead, Failed };
        Status status = Status::Reading;
        // The earliest trade's day, when found.
        QDate day;
        // Why the trades could not be read, when they failed.
        QString failure;
    };

    struct Refusal
    {
        Part part;
        QString message;

        bool operator==(const Refusal &) const = default;
    };

    // `openedAt`: the moment the dialog opened. Its day, the days picked and the confirmation day are the
    // journal's (JournalTime), whatever the computer's zone.
    FundTradeRules(int tradeType, FundFeeSettings fees, QDateTime openedAt);

    int tradeType() const { return m_tradeType; }
    bool isBuy() const { return m_tradeType == subscription; }

    // The fund of a subscription.
    const std::optional<StockSearchResult> &selectedFund() const { return m_selectedFund; }
    void selectFund(StockSearchResult hit);
    // Back to no fund: the NAV goes with it.
    void clearFund();

    // The held fund of a redemption. Choosing one empties the share field and drops a tier picked by hand;
    // one whose first buy time is unknown waits for its earliest trade (needsEarliestTrade).
    const std::optional<StockPosition> &selectedPosition() const { return m_selectedPosition; }
    void choosePosition(StockPosition position);
    // Whether the holding days of the position chosen can come only from its trades: a redemption of a
    // position without a first buy time.
    bool needsEarliestTrade() const;
    const EarliestTrade &earliestTrade() const { return m_earliestTrade; }
    void setEarliestTrade(EarliestTrade earliest) { m_earliestTrade = std::move(earliest); }

    const QString &amountText() const { return m_amountText; }
    void setAmountText(QString text) { m_amountText = std::move(text); }
    const QString &sharesText() const { return m_sharesText; }
    void setSharesText(QString text) { m_sharesText = std::move(text); }

    const QDateTime &tradeTime() const { return m_tradeTime; }
    Period tradePeriod() const { return m_tradePeriod; }
    // The picked day at local midnight.
    void setTradeDay(const QDate &day, Period period);

    // Thousandths of a yuan; the day (yyyymmdd) when the server named one.
    std::optional<qint64> nav() const { return m_nav; }
    std::optional<qint64> navDate() const { return m_navDate; }
    void setNav(std::optional<qint64> nav, std::optional<qint64> navDate);

    const ExactFraction &defaultBuyRate() const { return m_defaultBuyRate; }
    const std::optional<ExactFraction> &buyRateOverride() const { return m_buyRateOverride; }
    void setBuyRateOverride(std::optional<ExactFraction> rate) { m_buyRateOverride = std::move(rate); }
    // The subscription rate in force, a fraction.
    ExactFraction buyRate() const;

    const QList<FundRedeemTier> &redeemTiers() const { return m_redeemTiers; }
    const std::optional<ExactFraction> &redeemRateOverride() const { return m_redeemRateOverride; }
    // Picks the tier's rate by hand, or returns to the automatic tier when that rate is the one picked.
    void toggleTier(int index);

    // "" and "--" without a fund.
    QString fundCode() const;
    QString fundName() const;

    // The trade day, a day later after 3 pm, then past a weekend; the clock time is kept.
    QDateTime navConfirmDate() const;
    // navConfirmDate() as yyyymmdd.
    qint64 navDayKey() const;
    // Whole days from the first buy to the confirmation day: 0 without a position. For a position whose
    // first buy is unknown (0 or less), the days from its earliest trade to the confirmation day, as the
    // fund tab counts them; none until that trade is known, and when it cannot be.
    std::optional<qint64> holdingDays() const;
    // Why the holding days are not known, as a plain line under the tiers; none when they are.
    std::optional<QString> holdingDaysNote() const;
    // Percent: the first tier reaching `days`, else the last.
    ExactFraction rateForDays(qint64 days) const;
    // The tier the holding days give; none when they are not known: the dearest tier is never taken for
    // a holding of unknown age, the user picks one.
    std::optional<ExactFraction> automaticRatePercent() const;
    // The tier picked by hand, else the automatic one; none when neither is.
    std::optional<ExactFraction> redeemRatePercent() const;
    bool isTierChosen(int index) const;
    bool isTierAutomatic(int index) const;

    // Yuan, shares, yuan and yuan; the fee and proceeds of a redemption are invalid while no tier is
    // in force.
    ExactFraction amountYuan() const;
    ExactFraction estimatedShares() const;
    ExactFraction estimatedFeeYuan() const;
    ExactFraction proceedsYuan() const;
    // Whether the amount field (subscription) or the share field (redemption) holds a number above 0.
    bool hasInput() const;
    // The decimals the amount field takes, and those of the share field: the thousandths of a share the
    // journal keeps, so that a holding can be redeemed to its last thousandth.
    static constexpr int amountDecimals = 2;
    static constexpr int sharesDecimals = MoneyUnits::decimals;

    // Why the amount field (subscription) or the share field (redemption) holds no number of its kind:
    // digits with at most one point and the field's decimals. A sign, an exponent, a decimal more or a
    // letter is refused as typed, never read as another number. None for such a number, and for an empty
    // field.
    std::optional<QString> inputProblem() const;
    // The held shares times numerator/denominator, cut (never rounded up) to the thousandths of the share
    // field and written as the field takes it: all of 6998.502 as "6998.502", a third of 1000 as
    // "333.333", "1000.00" for a whole 1000, and "0.00" for a holding of none or below.
    QString sharesForRatio(int numerator, int denominator) const;

    // Why the form cannot be sent, as the banner says it; none when it can.
    std::optional<Refusal> refusal() const;
    // The trade to send at `sentAt` (epoch milliseconds); meant for a form that passed refusal().
    TradeTransaction request(qint64 accountId, qint64 sentAt) const;

    // Amounts, shares, NAVs and rates as the dialog writes them: "0.00" below 0.0001 in magnitude, two
    // decimals from 100 on, else four ("--" for a figure too large to work out).
    static QString fmt(const ExactFraction &value);
    // At least two digits: 3 gives "03".
    static QString fmt2(int value);
    // "持有天数 ≤ 7天", "7天 ≤ 持有天数 ≤ 30天", or "730天 ≤ 持有天数" for a later tier of rate 0.
    static QString tierLabel(const QList<FundRedeemTier> &tiers, int index);

private:
    std::optional<QString> unrecordableFigure() const;
    const QString &inputText() const { return isBuy() ? m_amountText : m_sharesText; }
    int inputDecimals() const { return isBuy() ? amountDecimals : sharesDecimals; }
    // A field's number: its trimmed text as a number of the field's kind, 0 when it is none.
    static ExactFraction numberOf(const QString &text, int decimals);
    ExactFraction heldShares() const;
    ExactFraction navYuan() const;
    bool hasNav() const { return m_nav && *m_nav > 0; }

    int m_tradeType;
    std::optional<StockSearchResult> m_selectedFund;
    std::optional<StockPosition> m_selectedPosition;
    EarliestTrade m_earliestTrade;
    QString m_amountText;
    QString m_sharesText;
    QDateTime m_tradeTime;
    Period m_tradePeriod = Period::BeforeThree;
    std::optional<qint64> m_nav;
    std::optional<qint64> m_navDate;
    ExactFraction m_defaultBuyRate;
    std::optional<ExactFraction> m_buyRateOverride;
    QList<FundRedeemTier> m_redeemTiers;
    std::optional<ExactFraction> m_redeemRateOverride;
};
