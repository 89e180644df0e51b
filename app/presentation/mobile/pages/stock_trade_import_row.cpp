/*
 * Holds one stock trade or cash dividend as an editable row and turns it into the item the import
 * sends. A recognised record or a blank start arrives as a Draft of texts, fills the inputs, and
 * is read back from them by draft(). The check and the conversion work on such a Draft alone, so
 * they need no widget. The type decides which inputs show and which figures count: price and
 * quantity for a buy or sell, the amount for a dividend.
 */
#include "presentation/mobile/pages/stock_trade_import_row.h"

#include "core/utils/money_units.h"
#include "domain/entities/trade_type.h"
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

namespace {

// The server's trade type of each row type.
int tradeTypeOf(int type)
{
    // The row's type numbers and the server's are separate sets, so they are mapped by name and
    // neither may be sent for the other. Whatever is not a sale or dividend goes out as a buy.
    switch (type) {
    case StockTradeImportRow::Sell:
        return TradeType::Sell;
    case StockTradeImportRow::Dividend:
        return TradeType::CashDividend;
    default:
        return TradeType::Buy;
    }
}

// What the fields take as typed: a price to the thousandth the journal keeps, whole shares, and an amount
// in yuan to the thousandth.
constexpr int kStockRowPriceDecimals = 3;
constexpr int kStockRowQuantityDecimals = 0;
constexpr int kStockRowAmountDecimals = 3;

// The product of price and quantity without the float noise of the multiplication: the nearest
// thousandth of a yuan, which the server keeps. The row's check has refused a product that has none.
double roundedAmount(double value)
{
    // For example 0.1 * 3 gives 0.30000000000000004, which becomes 300 thousandths and then 0.3. A
    // value that has no thousandths becomes 0 here, so the row must have passed problemOf() first.
    return MoneyUnits::toUnits(double(MoneyUnits::toThousandths(value).value_or(0)));
}

} // namespace

StockTradeImportRow::StockTradeImportRow(const Draft &draft, QWidget *parent)
    : TradeImportRow(
        QStringLiteral("stockTradeRow"),
        {{QStringLiteral("买入"), QStringLiteral("卖出"), QStringLiteral("现金分红")}, {Buy, Sell, Dividend}},
        draft.type, draft.date, parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 6, 8);
    layout->setSpacing(8);
    layout->addWidget(TradeImportParts::labelled(QStringLiteral("类型"), typeChoice()));
    layout->addWidget(TradeImportParts::labelled(QStringLiteral("时间"), dayButton()));

    m_price = TradeImportParts::decimalInput(QStringLiteral("priceInput"));
    m_price->setText(draft.price);
    m_quantity = TradeImportParts::decimalInput(QStringLiteral("quantityInput"));
    m_quantity->setText(draft.quantity);
    m_product = TextLabel::plain();
    m_product->setObjectName(QStringLiteral("productCell"));
    m_product->setMinimumWidth(80);
    // Price, quantity and product share one container so that showType() can hide them, labels
    // included, in one step. It has no parent until the row's layout takes it.
    m_tradeFields = new QWidget;
    auto *trade = new QHBoxLayout(m_tradeFields);
    trade->setContentsMargins(0, 0, 0, 0);
    trade->setSpacing(8);
    trade->addWidget(TradeImportParts::labelled(QStringLiteral("价格"), m_price), 1);
    trade->addWidget(TradeImportParts::labelled(QStringLiteral("成交量"), m_quantity), 1);
    trade->addWidget(TradeImportParts::labelled(QStringLiteral("金额"), m_product));
    layout->addWidget(m_tradeFields, 1);

    m_amount = TradeImportParts::decimalInput(QStringLiteral("amountInput"));
    m_amount->setText(draft.amount);
    // The labelled wrapper is kept, not just the input, so that the label disappears together with
    // it.
    m_dividendField = TradeImportParts::labelled(QStringLiteral("分红金额"), m_amount);
    layout->addWidget(m_dividendField, 1);

    layout->addWidget(removeButton(), 0, Qt::AlignVCenter);
    redrawOnEdit({m_price, m_quantity, m_amount});
    // Has to come last: it uses both field groups, the inputs and the product label, which must
    // exist by then.
    showType();
}

std::optional<StockTradeImportRow::Draft> StockTradeImportRow::fromRecognised(const QJsonObject &record)
{
    const QJsonValue typeValue = record.value(QStringLiteral("tradeType"));
    const QString typeText = typeValue.isString() ? typeValue.toString() : QString();
    Draft draft;
    // The type is found anywhere in the text, so a longer wording such as "证券买入" still counts as a
    // buy. The first match wins, and a type that is not text matches none.
    if (typeText.contains(QStringLiteral("买入")))
        draft.type = Buy;
    else if (typeText.contains(QStringLiteral("卖出")))
        draft.type = Sell;
    else if (typeText.contains(QStringLiteral("分红")))
        draft.type = Dividend;
    else
        return std::nullopt;
    draft.date = record.value(QStringLiteral("tradeDate")).toString().trimmed();
    if (!TradeImportParts::isDayText(draft.date))
        return std::nullopt;
    draft.price = TradeImportParts::filled(record, QStringLiteral("tradePrice"), kStockRowPriceDecimals);
    draft.quantity = TradeImportParts::filledCount(record, QStringLiteral("tradeQuantity"));
    // A recognised amount is filled in to two decimals, though the field takes three when typed.
    draft.amount = TradeImportParts::filled(record, QStringLiteral("tradeAmount"), 2);
    return draft;
}

StockTradeImportRow::Draft StockTradeImportRow::draft() const
{
    // The values are matched by position, and four of them are texts, so a changed order in Draft
    // would compile and still mix them up. Hidden inputs are read too: what was typed before a
    // change of type stays in the draft.
    return {type(), date(), m_price->text(), m_quantity->text(), m_amount->text()};
}

double StockTradeImportRow::price() const
{
    return TradeImportParts::numberOf(m_price->text(), kStockRowPriceDecimals);
}

double StockTradeImportRow::quantity() const
{
    return TradeImportParts::numberOf(m_quantity->text(), kStockRowQuantityDecimals);
}

double StockTradeImportRow::amount() const
{
    return TradeImportParts::numberOf(m_amount->text(), kStockRowAmountDecimals);
}

std::optional<QString> StockTradeImportRow::problem() const
{
    return problemOf(draft());
}

OrderedJsonObject StockTradeImportRow::importItem() const
{
    // Nothing is checked on this path; problem() has to have returned none before the item is
    // used.
    return itemOf(draft());
}

std::optional<QString> StockTradeImportRow::problemOf(const Draft &draft)
{
    // A dividend is judged by its amount alone, so text left in the hidden price or quantity
    // cannot block it.
    if (draft.type == Dividend)
        return dividendProblem(draft.amount, kStockRowAmountDecimals);
    if (auto typed = TradeImportParts::typedProblem(draft.price, QStringLiteral("成交价格"), kStockRowPriceDecimals))
        return typed;
    if (auto typed
        = TradeImportParts::typedProblem(draft.quantity, QStringLiteral("成交数量"), kStockRowQuantityDecimals))
        return typed;
    const double price = TradeImportParts::numberOf(draft.price, kStockRowPriceDecimals);
    const double quantity = TradeImportParts::numberOf(draft.quantity, kStockRowQuantityDecimals);
    // The message begins with " 行" so that the row's number can be put in front of it.
    if (price <= 0)
        return QStringLiteral(" 行成交价格必须大于 0");
    if (quantity <= 0)
        return QStringLiteral(" 行成交数量必须大于 0");
    // The product is checked as well as the price, because two acceptable figures can still
    // multiply to an amount out of range.
    return TradeImportParts::rowRangeError({{price, QStringLiteral("成交价格")}, {price * quantity, QStringLiteral("成交金额")}});
}

OrderedJsonObject StockTradeImportRow::itemOf(const Draft &draft)
{
    const bool dividend = draft.type == Dividend;
    const double price = TradeImportParts::numberOf(draft.price, kStockRowPriceDecimals);
    const double quantity = TradeImportParts::numberOf(draft.quantity, kStockRowQuantityDecimals);
    OrderedJsonObject item;
    // Figures of the hidden inputs never go out: a dividend of 35.2 is sent with price 0 and
    // quantity 0, while 10.5 * 200 is sent as 2100 whatever the amount input holds.
    item.add(QStringLiteral("tradeType"), tradeTypeOf(draft.type))
        .add(QStringLiteral("tradeDate"), draft.date)
        .add(QStringLiteral("tradePrice"), dividend ? 0.0 : price)
        .add(QStringLiteral("tradeQuantity"), dividend ? 0.0 : quantity)
        .add(QStringLiteral("tradeAmount"), dividend ? TradeImportParts::numberOf(draft.amount, kStockRowAmountDecimals)
                                                     : roundedAmount(price * quantity));
    return item;
}

void StockTradeImportRow::showType()
{
    const bool dividend = type() == Dividend;
    m_tradeFields->setVisible(!dividend);
    m_dividendField->setVisible(dividend);
    showFigures();
}

void StockTradeImportRow::showFigures()
{
    const double price = this->price();
    const double quantity = this->quantity();
    if (price > 0 && quantity > 0) {
        // Two decimals are for display only: 1.111 * 1 shows as 1.11, while the item carries
        // 1.111.
        m_product->setText(FixedDecimals::text(price * quantity, 2));
        // Clears the faint colour that the placeholder below may have left on the label.
        m_product->setStyleSheet(QString());
        return;
    }
    m_product->setText(QStringLiteral("--"));
    m_product->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::faintText())));
}
