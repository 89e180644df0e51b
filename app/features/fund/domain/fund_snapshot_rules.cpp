/*
 * Carries fund holdings between the texts a user edits and the figures a snapshot stores.
 * savedRow() and recognisedRow() turn JSON entries into row texts, items() turns edited rows back
 * into checked figures or one refusal, and toJson() writes those figures out. Filling and checking
 * share kFundFigureDecimals, so the limit that is checked is also the one the texts are filled
 * with. Nothing is kept between calls; the one argument changed is the row list of items(), where
 * a code read from typed text is written back.
 */
#include "features/fund/domain/fund_snapshot_rules.h"

#include "core/utils/json_values.h"
#include "core/utils/money_units.h"
#include "core/formatting/filled_figure.h"
#include "core/formatting/fixed_decimals.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "domain/entities/market_code.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

// The only refusal of items() that names no row, because it concerns the whole list.
const QString FundSnapshotRules::noFund = QStringLiteral("请至少添加一只基金");

namespace {

// The reason follows the row number directly: row 3 with "请输入正确的持有金额" reads "第 3 行请输入正确的持有金额".
QString rowRefusal(int row, const QString &what)
{
    return QStringLiteral("第 ") + QString::number(row) + QStringLiteral(" 行") + what;
}

// A missing key and a JSON null both become empty text, which number() then reads as no figure.
QString textOf(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() ? QString() : JsonValues::textForm(value);
}

// What a row's amount and profit take as typed: fund amounts are kept to the fen, a profit may be a loss.
constexpr int kFundFigureDecimals = 2;

// Looks for this one fault and lets every other pass as no error, leaving those to the amount and
// profit checks in items(). The sign is allowed for both figures, so a minus alone is not reported
// here.
std::optional<QString> figureDecimalsError(const QString &text, const QString &name)
{
    if (TypedNumber::faultOf(text, kFundFigureDecimals, TypedNumber::Sign::Signed)
        != TypedNumber::Fault::TooManyDecimals)
        return std::nullopt;
    return TypedNumber::tooManyDecimals(name, kFundFigureDecimals);
}

// A figure the snapshot puts into a row's field, with the two decimals the rows show.
QString filledFigure(double value)
{
    return FilledFigure::text(value, kFundFigureDecimals, FilledFigure::Zeros::Kept);
}

} // namespace

std::optional<double> FundSnapshotRules::number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double FundSnapshotRules::typedValue(const QString &text)
{
    // Text that cannot be read and a typed 0 give the same result here; cardSum() is the one that
    // tells them apart.
    return TypedNumber::value(text, kFundFigureDecimals, TypedNumber::Sign::Signed).value_or(0);
}

std::optional<double> FundSnapshotRules::cardSum(const QStringList &texts)
{
    // "100.50", "" and "-20" sum to 80.50, while a text such as "abc" among them makes the whole
    // result none. An empty list sums to 0.
    double sum = 0;
    for (const QString &text : texts) {
        if (text.trimmed().isEmpty())
            continue;
        const std::optional<double> figure
            = TypedNumber::value(text, kFundFigureDecimals, TypedNumber::Sign::Signed);
        if (!figure)
            return std::nullopt;
        sum += *figure;
    }
    return sum;
}

double FundSnapshotRules::shares(double amount, double nav)
{
    // The comparisons also turn a NaN into 0, besides keeping a zero NAV out of the division. An
    // amount of 1000 at a NAV of 1.25 gives 800 shares.
    return amount > 0 && nav > 0 ? amount / nav : 0;
}

double FundSnapshotRules::costPerShare(double amount, double profit, double shares)
{
    // Taking the profit off the amount leaves what was paid: (1000 - 200) / 800 is 1.00 per share.
    // A loss is negative and so raises the cost: (1000 + 200) / 800 is 1.50.
    return shares > 0 ? (amount - profit) / shares : 0;
}

QString FundSnapshotRules::figure(double value)
{
    return FixedDecimals::text(value, 2);
}

QString FundSnapshotRules::codeFromText(const QString &fundText)
{
    // The match is tied to the end of the text, so "基金(A) (005827)" gives 005827, not A. The text
    // has to be trimmed first, since a trailing space would prevent the match.
    static const QRegularExpression finalCode(QStringLiteral(R"(\(([A-Za-z0-9.]+)\)$)"));
    const QString trimmed = fundText.trimmed();
    const QRegularExpressionMatch match = finalCode.match(trimmed);
    return match.hasMatch() ? match.captured(1) : trimmed;
}

bool FundSnapshotRules::isUsableCode(const QString &code)
{
    // At least one character is required, so an empty code is not usable.
    static const QRegularExpression usable(QStringLiteral(R"(^[A-Za-z0-9.]+$)"));
    return usable.match(code).hasMatch();
}

// The first refusal ends the walk. Codes already filled into the rows up to that point stay there.
std::expected<QList<FundSnapshotItem>, QString> FundSnapshotRules::items(QList<FundSnapshotRowInput> &rows)
{
    QList<FundSnapshotItem> items;
    // The row of each fund saved so far by its case-folded code: a snapshot may hold tens of thousands,
    // and a search through the earlier items per row held the window at every save.
    QHash<QString, int> rowOfCode;
    for (int index = 0; index < rows.size(); ++index) {
        // A reference, so that the code set below reaches the caller's list.
        FundSnapshotRowInput &row = rows[index];
        // Counted over all rows, skipped ones included, so the number matches the row's place in
        // the list.
        const int rowNumber = index + 1;
        // A code that is already set wins; the fund text is not compared with it.
        if (row.code.isEmpty() && !row.fundText.trimmed().isEmpty()) {
            // A typed text that names no code would be recorded under a made-up code.
            const QString typed = codeFromText(row.fundText);
            if (!isUsableCode(typed))
                return std::unexpected(rowRefusal(rowNumber, QStringLiteral("请从搜索结果中选择基金")));
            row.code = typed;
        }
        // A recognition or the snapshot saved before may bring a code that names no fund.
        if (MarketCode::isNone(row.code))
            return std::unexpected(rowRefusal(rowNumber, QStringLiteral("基金代码无效，请从搜索结果中选择基金")));
        // A code still empty here means the fund text is blank too, since typed text has by now
        // become a code or a refusal. With both figures blank the row is skipped; one figure is
        // enough to demand a fund.
        if (row.code.isEmpty()) {
            if (row.amountText.trimmed().isEmpty() && row.profitText.trimmed().isEmpty())
                continue;
            return std::unexpected(rowRefusal(rowNumber, QStringLiteral("请从搜索结果中选择基金")));
        }
        // Checked before the figures are read, so that too many decimals get their own message
        // instead of the general one below.
        for (const auto &[text, name] : {std::pair{row.amountText, QStringLiteral("持有金额")},
                                         std::pair{row.profitText, QStringLiteral("持有收益")}}) {
            if (const std::optional<QString> tooFine = figureDecimalsError(text, name))
                return std::unexpected(rowRefusal(rowNumber, *tooFine));
        }
        const std::optional<double> amount = TypedNumber::value(row.amountText, kFundFigureDecimals);
        // Zero is refused along with negative amounts, whereas a profit may be either.
        if (!amount || *amount <= 0)
            return std::unexpected(rowRefusal(rowNumber, QStringLiteral("请输入正确的持有金额")));
        const std::optional<double> profit
            = TypedNumber::value(row.profitText, kFundFigureDecimals, TypedNumber::Sign::Signed);
        if (!profit)
            return std::unexpected(rowRefusal(rowNumber, QStringLiteral("请输入正确的持有收益")));
        // Needs both figures present, so it comes after the two checks that establish them.
        if (const std::optional<QString> tooLarge = MoneyInput::firstRangeError(
                {{*amount, QStringLiteral("持有金额")}, {*profit, QStringLiteral("持有收益")}}))
            return std::unexpected(rowRefusal(rowNumber, *tooLarge));
        // Codes differing only in letter case count as one fund; the item still keeps the code as
        // the row has it.
        const QString key = row.code.toCaseFolded();
        // The stored value is already a row number counted from 1: if rows 2 and 5 share a code,
        // the refusal reads "第 5 行与第 2 行是同一只基金，请合并为一行".
        if (const auto earlier = rowOfCode.constFind(key); earlier != rowOfCode.cend())
            return std::unexpected(rowRefusal(rowNumber, QStringLiteral("与第 ") + QString::number(*earlier)
                                                          + QStringLiteral(" 行是同一只基金，请合并为一行")));
        rowOfCode.insert(key, rowNumber);
        items.append({row.code, row.name, *amount, *profit});
    }
    // Reached with no items when the list was empty or every row was skipped.
    if (items.isEmpty())
        return std::unexpected(noFund);
    return items;
}

QList<OrderedJsonObject> FundSnapshotRules::toJson(const QList<FundSnapshotItem> &items)
{
    QList<OrderedJsonObject> json;
    json.reserve(items.size());
    for (const FundSnapshotItem &item : items) {
        // These keys are the ones savedRow() reads back, so both must change together.
        json.append(OrderedJsonObject()
                        .add(QStringLiteral("stockCode"), item.stockCode)
                        .add(QStringLiteral("stockName"), item.stockName)
                        .add(QStringLiteral("amount"), item.amount)
                        .add(QStringLiteral("profit"), item.profit));
    }
    return json;
}

SavedFundRow FundSnapshotRules::savedRow(const QJsonObject &entry)
{
    SavedFundRow row;
    row.code = textOf(entry.value(QLatin1String("stockCode")));
    row.name = textOf(entry.value(QLatin1String("stockName")));
    // Name and code together give "易方达蓝筹 (005827)", the form from which codeFromText() gets the
    // code back.
    if (!row.name.isEmpty())
        row.fundText = row.name + QLatin1Char(' ');
    if (!row.code.isEmpty())
        row.fundText += QLatin1Char('(') + row.code + QLatin1Char(')');
    const std::optional<double> amount = number(textOf(entry.value(QLatin1String("amount"))));
    const std::optional<double> profit = number(textOf(entry.value(QLatin1String("profit"))));
    // One readable figure is enough to mark the current form; the other is then filled as 0. For
    // the older form both texts stay unset, which tells the caller to use oldFormFigures().
    if (amount || profit) {
        row.amountText = filledFigure(amount.value_or(0));
        row.profitText = filledFigure(profit.value_or(0));
        return row;
    }
    row.oldQuantity = number(textOf(entry.value(QLatin1String("holdQuantity")))).value_or(0);
    row.oldCost = number(textOf(entry.value(QLatin1String("averageCost")))).value_or(0);
    return row;
}

RecognisedFundRow FundSnapshotRules::recognisedRow(const QJsonObject &entry)
{
    RecognisedFundRow row;
    row.code = textOf(entry.value(QLatin1String("stockCode")));
    row.name = textOf(entry.value(QLatin1String("stockName")));
    // Without a name the text is the bare code, which codeFromText() returns whole.
    if (!row.name.isEmpty())
        row.fundText = row.name + QStringLiteral(" (") + row.code + QLatin1Char(')');
    else
        row.fundText = row.code;
    const QJsonValue amount = entry.value(QLatin1String("amount"));
    const QJsonValue profit = entry.value(QLatin1String("profit"));
    row.amountText = FilledFigure::text(amount, kFundFigureDecimals);
    row.profitText = FilledFigure::text(profit, kFundFigureDecimals);
    return row;
}

std::pair<QString, QString> FundSnapshotRules::oldFormFigures(double nav, double oldQuantity, double oldCost)
{
    // A quantity of 1000000 is 1000 shares; at a NAV of 1.5 and a cost of 1.25 that gives an
    // amount of 1500.00 and a profit of 250.00.
    const double shares = MoneyUnits::toUnits(oldQuantity);
    return {filledFigure(nav * shares), filledFigure(shares * (nav - oldCost))};
}
