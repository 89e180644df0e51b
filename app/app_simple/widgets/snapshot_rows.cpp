/*
 * Reads the typed texts of snapshot rows as figures, for two uses with different strictness. For
 * the cards, typed() reads quantity and cost, and marketValue() and totalCost() add them up,
 * giving no sum at all if a needed figure cannot be read. For a save, positionsToSave() checks row
 * by row and returns either the complete list or the message for the first fault. It takes codes
 * from the stockCode field only, so completeFromDisplay() has to run first where a code stands
 * only in the shown text.
 */
#include "app_simple/widgets/snapshot_rows.h"

#include "core/formatting/filled_figure.h"
#include "core/formatting/fixed_decimals.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "domain/entities/market_code.h"

#include <QRegularExpression>

namespace {

// Amounts in yuan, kept to the thousandth as every amount of the journal; a cost may be below zero.
constexpr int kSnapshotDecimals = 3;

std::optional<double> typedAmount(const QString &text)
{
    return TypedNumber::value(text, kSnapshotDecimals, TypedNumber::Sign::Signed);
}

std::optional<qint64> wholeQuantity(const QString &text)
{
    const std::optional<qint64> quantity = TypedNumber::whole(text);
    // Zero and negative holdings are refused here, so a quantity that is returned is at least 1.
    if (!quantity || *quantity <= 0)
        return std::nullopt;
    return quantity;
}

} // namespace

QList<SnapshotRows::Typed> SnapshotRows::typedOf(const QList<SnapshotRow> &rows)
{
    // One entry per row in the same order, blank rows included; marketValue() pairs the two lists
    // by index.
    QList<Typed> figures;
    figures.reserve(rows.size());
    for (const SnapshotRow &row : rows)
        figures.append(typed(row));
    return figures;
}

// Text that cannot be read gives 0 and cannot be told from a typed 0; cardFigure() keeps the two
// apart.
double SnapshotRows::number(const QString &text)
{
    return typedAmount(text).value_or(0);
}

std::optional<QString> SnapshotRows::decimalsError(const QString &text, const QString &name)
{
    // Other faults give no message here, so a caller still has to check that the text is a number,
    // as positionsToSave() does.
    if (TypedNumber::faultOf(text, kSnapshotDecimals, TypedNumber::Sign::Signed)
        != TypedNumber::Fault::TooManyDecimals)
        return std::nullopt;
    return TypedNumber::tooManyDecimals(name, kSnapshotDecimals);
}

std::optional<double> SnapshotRows::cardFigure(const QString &text)
{
    // An empty field counts as 0, so a half-filled row does not blank the cards; unreadable text
    // does.
    if (text.trimmed().isEmpty())
        return 0.0;
    return typedAmount(text);
}

std::optional<double> SnapshotRows::marketValue(const QList<SnapshotRow> &rows)
{
    return marketValue(rows, 0, typedOf(rows));
}

std::optional<double> SnapshotRows::totalCost(const QList<SnapshotRow> &rows)
{
    return totalCost(typedOf(rows));
}

SnapshotRows::Typed SnapshotRows::typed(const SnapshotRow &row)
{
    return {cardFigure(row.quantityText), cardFigure(row.costText)};
}

// typed[i] belongs to rows[first + i]: with `first` 200 and three figures, rows 200 to 202 are
// read. Rows must reach at least to first + typed.size(); an empty `typed` gives 0.
std::optional<double> SnapshotRows::marketValue(const QList<SnapshotRow> &rows, qsizetype first,
                                                const QList<Typed> &typed)
{
    double total = 0;
    for (qsizetype index = 0; index < typed.size(); ++index) {
        const SnapshotRow &row = rows.at(first + index);
        const Typed &figures = typed.at(index);
        // The cost stands in until a quote is there: 100 shares at cost 10 count 1000, and 1200
        // once the quote is 12. With a quote an unreadable cost does not matter here, though
        // totalCost() still gives none.
        const std::optional<double> price = row.quotePrice ? row.quotePrice : figures.cost;
        if (!figures.quantity || !price)
            return std::nullopt;
        total += *figures.quantity * *price;
    }
    return total;
}

std::optional<double> SnapshotRows::totalCost(const QList<Typed> &typed)
{
    double total = 0;
    for (const Typed &figures : typed) {
        // One unreadable figure voids the whole sum, as a partial total would look like a real
        // one.
        if (!figures.quantity || !figures.cost)
            return std::nullopt;
        total += *figures.quantity * *figures.cost;
    }
    return total;
}

QString SnapshotRows::money(double amount)
{
    return QStringLiteral("¥ ") + FixedDecimals::text(amount, 2);
}

QString SnapshotRows::cardMoney(std::optional<double> amount)
{
    // The dashes keep a sum that could not be worked out apart from a true zero.
    return amount ? money(*amount) : QStringLiteral("--");
}

QString SnapshotRows::filledQuantity(const QJsonValue &value)
{
    return FilledFigure::exact(value);
}

QString SnapshotRows::filledAmount(const QJsonValue &value)
{
    return FilledFigure::text(value, kSnapshotDecimals);
}

// Only a code that stands in parentheses is taken: a recognised row that shows just a name has no code,
// and its name must never be sent as one.
void SnapshotRows::completeFromDisplay(QList<SnapshotRow> &rows)
{
    // Tied to the end of the text, so `Name (A) (600000)` gives the code 600000.
    static const QRegularExpression codeAtEnd(QStringLiteral("\\(([A-Za-z0-9.]+)\\)$"));
    for (SnapshotRow &row : rows) {
        const QString shown = row.displayText.trimmed();
        if (row.stockCode.trimmed().isEmpty()) {
            const QRegularExpressionMatch match = codeAtEnd.match(shown);
            if (match.hasMatch())
                row.stockCode = match.captured(1);
        }
        // The search starts at 1, since a parenthesis at the very start leaves no name before it;
        // a text without one gives -1 and is passed over below. `Name (A) (600000)` gives the name
        // `Name`.
        const qsizetype parenthesis = shown.indexOf(u'(', 1);
        if (row.stockName.trimmed().isEmpty() && parenthesis > 0)
            row.stockName = shown.left(parenthesis).trimmed();
    }
}

// Stops at the first fault, so no partial list gets out. Rows with the same code are not merged;
// each becomes a position.
std::expected<QList<OrderedJsonObject>, QString> SnapshotRows::positionsToSave(const QList<SnapshotRow> &rows)
{
    QList<OrderedJsonObject> positions;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const SnapshotRow &row = rows.at(index);
        if (row.isBlank())
            continue;
        // Blank rows are skipped but still counted, so the number in a message is the row's place
        // in the list: with row 1 blank, a fault in the next one is reported for row 2.
        const qsizetype place = index + 1;
        if (row.stockCode.trimmed().isEmpty())
            return std::unexpected(QStringLiteral("请为第%1行选择股票").arg(place));
        // A recognition or the snapshot saved before may bring a code that names no security.
        if (MarketCode::isNone(row.stockCode))
            return std::unexpected(QStringLiteral("第%1行的股票代码无效，请重新选择股票").arg(place));
        const std::optional<qint64> quantity = wholeQuantity(row.quantityText);
        if (!quantity)
            return std::unexpected(QStringLiteral("第%1行的持仓数量须为大于0的整数").arg(place));
        // Asked before the number check, so that 10.1234 is refused for its four decimals and not
        // as something other than a number.
        if (const std::optional<QString> tooFine
            = decimalsError(row.costText, QStringLiteral("第%1行的成本价").arg(place)))
            return std::unexpected(*tooFine);
        const std::optional<double> cost = typedAmount(row.costText);
        if (!cost)
            return std::unexpected(QStringLiteral("第%1行的成本价须为数字").arg(place));
        // The product is checked too, because a cost and a quantity that are each acceptable can
        // multiply to an amount out of range.
        if (const std::optional<QString> tooLarge = MoneyInput::firstRangeError(
                {{*cost, QStringLiteral("第%1行的成本价").arg(place)},
                 {*cost * static_cast<double>(*quantity), QStringLiteral("第%1行的持仓金额").arg(place)}}))
            return std::unexpected(*tooLarge);
        positions.append(OrderedJsonObject()
                             .add(QStringLiteral("stockCode"), row.stockCode.trimmed())
                             .add(QStringLiteral("stockName"), row.stockName.trimmed())
                             .add(QStringLiteral("holdQuantity"), *quantity)
                             .add(QStringLiteral("averageCost"), *cost));
    }
    // Reached with nothing collected when the list is empty or holds only blank rows.
    if (positions.isEmpty())
        return std::unexpected(QStringLiteral("请至少添加一条持仓记录（股票代码、数量、成本价）"));
    return positions;
}
