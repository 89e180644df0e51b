/*
 * Builds and reads the input row for one fund trade, and turns a recognised JSON record into the
 * texts that fill it. The trade travels as a Draft of texts: fromRecognised() makes one, the
 * constructor puts it into the fields, draft() reads it back, and problemOf() and itemOf() check
 * and convert it. problem() and importItem() only pass the current draft to those two, so a row
 * and a bare draft get the same result. itemOf() reports no errors, so problemOf() has to be asked
 * first.
 */
#include "presentation/mobile/pages/fund_trade_import_row.h"

#include "presentation/mobile/widgets/trade_import_parts.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// What the fields take as typed: a NAV of four decimals, an amount to the fen as every fund amount.
constexpr int kFundRowNavDecimals = 4;
constexpr int kFundRowAmountDecimals = 2;

// The order must match the labels given to the base class in the constructor, as the two lists go
// together by position. fromRecognised() also uses this list to refuse other codes.
const QList<int> kTypes{FundTradeImportRow::subscription, FundTradeImportRow::redemption,
                        FundTradeImportRow::cashDividend, FundTradeImportRow::reinvestment};

std::optional<int> typeOfText(const QString &text)
{
    // The tests run in order and the first match wins. Text with none of these words gives no
    // type, and fromRecognised() then drops the record.
    if (text.contains(QStringLiteral("申购")) || text.contains(QStringLiteral("买入")))
        return FundTradeImportRow::subscription;
    if (text.contains(QStringLiteral("赎回")) || text.contains(QStringLiteral("卖出")))
        return FundTradeImportRow::redemption;
    if (text.contains(QStringLiteral("分红")))
        return FundTradeImportRow::cashDividend;
    if (text.contains(QStringLiteral("红利再投")) || text.contains(QStringLiteral("再投资")))
        return FundTradeImportRow::reinvestment;
    return std::nullopt;
}

} // namespace

FundTradeImportRow::FundTradeImportRow(const Draft &draft, QWidget *parent)
    : TradeImportRow(QStringLiteral("fundTradeRow"),
                     {{QStringLiteral("申购"), QStringLiteral("赎回"), QStringLiteral("现金分红"),
                       QStringLiteral("红利再投")},
                      kTypes},
                     draft.tradeType, draft.date, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 6, 8);
    layout->setSpacing(6);

    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(TradeImportParts::labelled(QStringLiteral("交易类型"), typeChoice()), 1);
    first->addWidget(TradeImportParts::labelled(QStringLiteral("时间"), dayButton()), 1);
    first->addWidget(removeButton(), 0, Qt::AlignVCenter);
    layout->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    m_nav = TradeImportParts::decimalInput(QStringLiteral("navInput"));
    m_nav->setText(draft.nav);
    m_navField = TradeImportParts::labelled(QStringLiteral("交易净值（元）"), m_nav);
    second->addWidget(m_navField, 1);
    m_amount = TradeImportParts::decimalInput(QStringLiteral("amountInput"));
    m_amount->setText(draft.amount);
    // The label starts empty because its wording depends on the type; showType() writes it through
    // the pointer found here.
    QWidget *amountField = TradeImportParts::labelled(QString(), m_amount);
    m_amountLabel = amountField->findChild<QLabel *>();
    second->addWidget(amountField, 1);
    layout->addLayout(second);

    m_shares = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    m_shares->setObjectName(QStringLiteral("shareLine"));
    layout->addWidget(m_shares);

    redrawOnEdit({m_nav, m_amount});
    // Comes last, since it uses the NAV field, the amount label and the share line. A call from
    // the base class's constructor would not reach this override.
    showType();
}

std::optional<FundTradeImportRow::Draft> FundTradeImportRow::fromRecognised(const QJsonObject &record)
{
    const QJsonValue typeValue = record.value(QStringLiteral("tradeType"));
    // The type may come as a number, whose fraction is cut off, or as words. A missing value reads
    // as an empty string and matches nothing.
    const std::optional<int> type =
        typeValue.isDouble() ? std::optional(int(std::trunc(typeValue.toDouble()))) : typeOfText(typeValue.toString());
    if (!type || !kTypes.contains(*type))
        return std::nullopt;
    Draft draft;
    draft.tradeType = *type;
    draft.date = record.value(QStringLiteral("tradeDate")).toString().trimmed();
    if (!TradeImportParts::isDayText(draft.date))
        return std::nullopt;
    // Unlike the type and the day, these two never reject the record; problemOf() judges their
    // texts later.
    draft.nav = TradeImportParts::filled(record, QStringLiteral("navPrice"), kFundRowNavDecimals);
    draft.amount = TradeImportParts::filled(record, QStringLiteral("tradeAmount"), kFundRowAmountDecimals);
    return draft;
}

FundTradeImportRow::Draft FundTradeImportRow::draft() const
{
    return {type(), date(), m_nav->text(), m_amount->text()};
}

double FundTradeImportRow::nav() const
{
    return TradeImportParts::numberOf(m_nav->text(), kFundRowNavDecimals);
}

double FundTradeImportRow::amount() const
{
    return TradeImportParts::numberOf(m_amount->text(), kFundRowAmountDecimals);
}

QString FundTradeImportRow::navText() const
{
    return m_nav->text();
}

void FundTradeImportRow::setNavText(const QString &text)
{
    m_nav->setText(text);
}

std::optional<QString> FundTradeImportRow::problem() const
{
    return problemOf(draft());
}

OrderedJsonObject FundTradeImportRow::importItem() const
{
    return itemOf(draft());
}

std::optional<QString> FundTradeImportRow::problemOf(const Draft &draft)
{
    // A cash dividend has no NAV, so whatever text the hidden field still holds is not looked at.
    if (draft.tradeType == cashDividend)
        return dividendProblem(draft.amount, kFundRowAmountDecimals);
    if (auto typed = TradeImportParts::typedProblem(draft.nav, QStringLiteral("净值"), kFundRowNavDecimals))
        return typed;
    if (auto typed = TradeImportParts::typedProblem(draft.amount, QStringLiteral("交易金额"), kFundRowAmountDecimals))
        return typed;
    const double nav = TradeImportParts::numberOf(draft.nav, kFundRowNavDecimals);
    const double amount = TradeImportParts::numberOf(draft.amount, kFundRowAmountDecimals);
    // The NAV must be above 0 before it divides the amount below. The quotient is range-checked
    // too, as two plain figures can make a huge one: 1000000 at 0.0001 is ten billion shares.
    if (nav <= 0)
        return QStringLiteral(" 行净值必须大于 0");
    if (amount <= 0)
        return QStringLiteral(" 行交易金额必须大于 0");
    return TradeImportParts::rowRangeError(
        {{nav, QStringLiteral("净值")}, {amount, QStringLiteral("交易金额")}, {amount / nav, QStringLiteral("份额")}});
}

OrderedJsonObject FundTradeImportRow::itemOf(const Draft &draft)
{
    const bool dividend = draft.tradeType == cashDividend;
    // A dividend gets a NAV of 0, which also makes its quantity 0 below. Otherwise the quantity is
    // the unrounded quotient: 1000 at 1.2500 gives 800.
    const double nav = dividend ? 0.0 : TradeImportParts::numberOf(draft.nav, kFundRowNavDecimals);
    const double amount = TradeImportParts::numberOf(draft.amount, kFundRowAmountDecimals);
    OrderedJsonObject item;
    item.add(QStringLiteral("tradeType"), draft.tradeType)
        .add(QStringLiteral("tradeDate"), draft.date)
        .add(QStringLiteral("navPrice"), nav)
        .add(QStringLiteral("tradeQuantity"), nav > 0 ? amount / nav : 0.0)
        .add(QStringLiteral("tradeAmount"), amount);
    return item;
}

void FundTradeImportRow::showType()
{
    const bool dividend = type() == cashDividend;
    // Hiding the field keeps the typed NAV, so it is there again when the type is changed back.
    m_navField->setVisible(!dividend);
    m_amountLabel->setText(dividend ? QStringLiteral("分红金额（元）") : QStringLiteral("交易金额（元）"));
    showFigures();
}

void FundTradeImportRow::showFigures()
{
    m_shares->setVisible(type() != cashDividend);
    const double nav = this->nav();
    const double amount = this->amount();
    // The cost shown is the amount itself. The two decimals are for display only: 1000 at 1.2345
    // shows 810.04 shares, while itemOf() passes on the full quotient.
    if (nav > 0 && amount > 0) {
        m_shares->setText(QStringLiteral("≈份额 %1 份 · 成本 %2 元")
                              .arg(FixedDecimals::text(amount / nav, 2), FixedDecimals::text(amount, 2)));
        return;
    }
    m_shares->setText(QStringLiteral("输入净值与金额后自动计算份额、成本"));
}
