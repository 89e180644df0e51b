/*
 * Describes the trade table as a list of columns, each pairing a header and width with a function
 * that makes the cell from a trade and its row index. Row numbers and the edit and delete buttons
 * call back through the actions given by the page, so the columns keep no page state of their own.
 */
#include "trade/presentation/widgets/trade_record_columns.h"

#include "shared/theme/app_theme.h"
#include "core/formatting/fixed_decimals.h"
#include "core/formatting/money_text.h"
#include "shared/widgets/table/row_action_buttons.h"
#include "shared/widgets/text_badge.h"


namespace {

FluentTableCell textCell(const QString &text)
{
    return FluentTableCell{.text = text};
}

} // namespace

QList<FluentTableColumn<Trade>> TradeRecordColumns::build(Actions actions)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    // Makes a cell builder for one money field of the trade, so the four money columns share one
    // format. The field is chosen by member pointer and read when the cell is built.
    const auto money = [](double Trade::*member) {
        return [member](const Trade &trade, int) { return textCell(MoneyText::fromUnits(trade.*member)); };
    };
    return {
        {.header = QStringLiteral("序号"), .width = 60, .alignment = centre,
         .cellBuilder = [first = actions.firstNumber](const Trade &, int row) {
             // The row index counts from 0 within the page: with a first number of 21, row 4 shows
             // 25.
             return textCell(QString::number(first() + row));
         }},
        {.header = QStringLiteral("交易日期"), .width = 160, .alignment = centre,
         .cellBuilder = [](const Trade &trade, int) { return textCell(dayText(trade.tradeDate)); }},
        {.header = QStringLiteral("股票代码"), .width = 120, .alignment = centre,
         .cellBuilder = [](const Trade &trade, int) { return textCell(trade.stockCode); }},
        {.header = QStringLiteral("股票名称"), .width = 120, .alignment = centre,
         .cellBuilder = [](const Trade &trade, int) { return textCell(trade.stockName); }},
        {.header = QStringLiteral("交易类型"), .width = 100, .alignment = centre,
         .cellWidgetBuilder = [](const Trade &trade, int) -> QWidget * {
             return new TextBadge(trade.tradeType, trade.isBuy() ? AppTheme::success() : AppTheme::errorRed());
         }},
        {.header = QStringLiteral("成交价格（元）"), .width = 120, .alignment = right,
         .cellBuilder = [](const Trade &trade, int) { return textCell(FixedDecimals::text(trade.price, 3)); }},
        {.header = QStringLiteral("成交数量（股）"), .width = 120, .alignment = right,
         .cellBuilder = [](const Trade &trade, int) { return textCell(QString::number(trade.quantity)); }},
        {.header = QStringLiteral("成交金额（元）"), .width = 140, .alignment = right,
         .cellBuilder = money(&Trade::amount)},
        {.header = QStringLiteral("手续费（元）"), .width = 120, .alignment = right, .cellBuilder = money(&Trade::fee)},
        {.header = QStringLiteral("印花税（元）"), .width = 120, .alignment = right,
         .cellBuilder = money(&Trade::stampDuty)},
        {.header = QStringLiteral("总成本（元）"), .width = 120, .alignment = right,
         .cellBuilder = money(&Trade::totalCost)},
        {.header = QStringLiteral("备注"), .width = 120,
         .cellBuilder = [](const Trade &trade, int) {
             const QString remark = trade.remark.value_or(QString());
             // A missing and an empty remark both show a dash, but the tooltip then stays empty.
             // Otherwise it carries the remark in full, which may not fit the column.
             return FluentTableCell{.text = remark.isEmpty() ? QStringLiteral("-") : remark, .toolTip = remark};
         }},
        {.header = QStringLiteral("操作"), .width = 160, .alignment = centre,
         .cellWidgetBuilder = [actions](const Trade &trade, int) {
             // The id makes the name prefix distinct per trade, such as "trade-7-". Both handlers
             // hold their own copy of the trade, because the reference is valid just for this
             // call.
             return RowActionButtons::editAndDelete(
                 QStringLiteral("trade-%1-").arg(trade.id), [onEdit = actions.edit, trade] { onEdit(trade); },
                 [onRemove = actions.remove, trade] { onRemove(trade); });
         }},
    };
}

QString TradeRecordColumns::dayText(const QString &tradeDate)
{
    // Cuts at the first space: "2024-05-06 09:30:00" becomes "2024-05-06". Text without a space is
    // returned whole, and an empty text stays empty.
    return tradeDate.section(QLatin1Char(' '), 0, 0);
}
