/*
 * Turns the records of a recognition reply into editable rows, sorts them into one group per fund,
 * and later checks the groups and builds their import items. Data runs from parseRow() through
 * applyRecognizeResult() and groupFor() into m_groups, where amounts and NAVs stay text so that
 * they can be corrected. checkGroups() belongs before items(), which does no checking and turns an
 * unreadable number into 0. Groups and rows draw their ids from the one counter m_lastId, so an id
 * is never shared between them.
 */
#include "presentation/mobile/rules/fund_trade_upload_model.h"

#include "core/utils/date_utils.h"
#include "domain/entities/trade_type.h"
#include "core/formatting/filled_figure.h"
#include "core/validation/money_input.h"
#include "core/validation/recognition_limit.h"
#include "core/validation/typed_number.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

const QLatin1String kOfSuffix(".OF");

// What the fields take as typed: an amount to the fen, as every fund amount, and a NAV of four decimals.
constexpr int kUploadAmountDecimals = 2;
constexpr int kUploadNavDecimals = 4;

// " 行" and the message of a field whose text is no number of the field; none for a number or nothing.
std::optional<QString> typedProblem(const QString &text, const QString &name, int decimals)
{
    const std::optional<QString> problem = TypedNumber::problemOf(text, name, decimals);
    if (!problem)
        return std::nullopt;
    // The leading space and "行" continue the "<fund> 第 <n>" prefix that checkGroups() puts before
    // this text.
    return QStringLiteral(" 行") + *problem;
}

// The first matching text decides, so "分红再投资" is a cash dividend and "定期定额" a periodic one.
std::optional<int> typeIndexOf(const QString &type)
{
    const auto has = [&type](const char *word) { return type.contains(QString::fromUtf8(word)); };
    // Tested before the buying words, so a text such as "定期申购" is a periodic investment and not a
    // plain purchase.
    if (has("定投") || has("定期"))
        return 2;
    if (has("申购") || has("买入"))
        return 0;
    if (has("赎回") || has("卖出"))
        return 1;
    if (has("现金分红") || has("分红"))
        return 3;
    if (has("红利再投") || has("再投资"))
        return 4;
    return std::nullopt;
}

QString trimmedText(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString().trimmed();
}

// A recognised figure into its field when it is a JSON number above 0; empty otherwise.
QString filledPositive(const QJsonObject &object, const char *key, int decimals)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A figure sent as a JSON string is not a double and leaves the field empty, as do a missing
    // key, 0 and a negative number. The comparison is negated so that a value that is no number
    // fails it too.
    if (!value.isDouble() || !(value.toDouble() > 0))
        return QString();
    return FilledFigure::text(value, decimals, FilledFigure::Zeros::Kept);
}

} // namespace

double FundUploadRow::amount() const
{
    // Empty or unreadable text becomes 0, so callers can test for "above 0" alone, without a
    // separate case for a missing figure.
    return TypedNumber::value(amountText, kUploadAmountDecimals).value_or(0);
}

double FundUploadRow::nav() const
{
    return TypedNumber::value(navText, kUploadNavDecimals).value_or(0);
}

QString FundUploadRow::filledNav(double nav)
{
    return FilledFigure::text(nav, kUploadNavDecimals, FilledFigure::Zeros::Kept);
}

int FundUploadRow::tradeType() const
{
    return FundTradeUploadModel::tradeTypeOf(typeIndex);
}

QString FundTradeUploadModel::typeLabel(int typeIndex)
{
    static const QStringList labels{QStringLiteral("买入"), QStringLiteral("卖出"), QStringLiteral("定投"),
                                    QStringLiteral("现金分红"), QStringLiteral("红利再投")};
    // QList::value() gives an empty string for an index outside the list, where at() would assert.
    return labels.value(typeIndex);
}

int FundTradeUploadModel::tradeTypeOf(int typeIndex)
{
    // The order must match typeLabel() and the indexes given by typeIndexOf(). Index 2, "定投", maps
    // to Buy just as index 0 does, so the index cannot be recovered from the trade type.
    static constexpr int types[typeCount] = {TradeType::Buy, TradeType::Sell, TradeType::Buy,
                                             TradeType::CashDividend, TradeType::DividendReinvestment};
    // 0 stands for an index outside the table; checkGroups() refuses such a row before it can be
    // imported.
    return typeIndex >= 0 && typeIndex < typeCount ? types[typeIndex] : 0;
}

std::optional<FundUploadRow> FundTradeUploadModel::parseRow(const QJsonObject &record)
{
    const std::optional<int> typeIndex = typeIndexOf(record.value(QLatin1String("tradeType")).toString());
    if (!typeIndex)
        return std::nullopt;
    const QString date = trimmedText(record, "tradeDate");
    // Only the type and the day decide whether a record becomes a row. A missing code, name, NAV
    // or amount leaves its field empty for the user to fill in.
    if (!isDayText(date))
        return std::nullopt;
    FundUploadRow row;
    row.typeIndex = *typeIndex;
    row.date = date;
    row.fundCode = trimmedText(record, "fundCode");
    row.fundName = trimmedText(record, "fundName");
    row.navText = filledPositive(record, "navPrice", kUploadNavDecimals);
    row.amountText = filledPositive(record, "tradeAmount", kUploadAmountDecimals);
    return row;
}

FundTradeUploadModel::Added FundTradeUploadModel::applyRecognizeResult(const QJsonObject &reply)
{
    Added added;
    QList<FundUploadRow> rows;
    const RecognitionLimit::Taken taken
        = RecognitionLimit::take(reply.value(QLatin1String("records")).toArray());
    // Kept even when no row can be read, because recognizeMessage() passes the number on in each
    // of its messages.
    added.dropped = taken.dropped;
    for (const QJsonValue &record : taken.rows) {
        if (!record.isObject())
            continue;
        if (std::optional<FundUploadRow> row = parseRow(record.toObject()))
            rows.append(*row);
    }
    // Counted before rows without a fund are skipped. Three readable records with neither code nor
    // name give rowsRead 3 and rowsCounted 0, which recognizeMessage() words differently from a
    // reply with no trades.
    added.rowsRead = int(rows.size());
    if (rows.isEmpty())
        return added;
    const QString replyCode = trimmedText(reply, "fundCode");
    const QString replyName = trimmedText(reply, "fundName");
    for (FundUploadRow &row : rows) {
        // A record's own code and name win; those at the top of the reply fill the gaps, each
        // separately.
        QString code = row.fundCode.isEmpty() ? replyCode : row.fundCode;
        const QString name = row.fundName.isEmpty() ? replyName : row.fundName;
        if (code.isEmpty() && name.isEmpty())
            continue;
        // An empty code stays empty, since that is how a group without a known code is marked. The
        // suffix makes "000001" and "000001.OF" land in the same group; the row itself keeps the
        // code as recognised.
        if (!code.isEmpty())
            code = withOfSuffix(code);
        bool created = false;
        FundUploadGroup &group = groupFor(code, name, &created);
        // A group that was already there is not listed again, so a second recognition of the same
        // fund asks for no further latest NAV.
        if (created && !code.isEmpty())
            added.groupsWantingLatestNav.append(group.id);
        // The id is set before the append because the list stores a copy of the row.
        row.id = ++m_lastId;
        group.rows.append(row);
        ++added.rowsCounted;
        // A cash dividend is imported without a NAV, and a row without a code is not listed for
        // one. The NAV field counts as wanting when it is empty or reads as 0.
        if (!code.isEmpty() && !row.isCashDividend() && !(row.nav() > 0))
            added.rowsWantingNav.append(row.id);
    }
    return added;
}

QString FundTradeUploadModel::recognizeMessage(const Added &added)
{
    // This case comes first because rowsCounted is 0 here as well.
    if (added.rowsRead == 0)
        return RecognitionLimit::withDropped(QStringLiteral("未识别到交易记录"), added.dropped);
    if (added.rowsCounted == 0)
        return RecognitionLimit::withDropped(
            QStringLiteral("未识别到基金信息，请确认截图清晰完整或换一张截图"), added.dropped);
    return RecognitionLimit::withDropped(
        QStringLiteral("已识别 %1 条交易记录，已按基金自动分类").arg(added.rowsCounted), added.dropped);
}

// Finds the group of a fund or appends a new one. The returned reference points into m_groups and
// holds only until that list next changes, so the caller uses it before asking for another group.
FundUploadGroup &FundTradeUploadModel::groupFor(const QString &code, const QString &name, bool *created)
{
    for (FundUploadGroup &group : m_groups) {
        // With a code, the code alone decides and the group keeps its first name. Without one,
        // only groups that also lack a code are compared by name, so a fund seen both with and
        // without its code gets two groups.
        const bool same = code.isEmpty() ? group.code.isEmpty() && group.name == name : group.code == code;
        if (same) {
            *created = false;
            return group;
        }
    }
    *created = true;
    FundUploadGroup group;
    group.id = ++m_lastId;
    group.code = code;
    group.name = name.isEmpty() ? code : name;
    m_groups.append(group);
    return m_groups.last();
}

// The pointer is into m_groups and goes stale when groups are added or removed. Keep the id across
// a delayed answer and look it up again; nullptr means the group has gone.
FundUploadGroup *FundTradeUploadModel::group(quint64 groupId)
{
    for (FundUploadGroup &group : m_groups) {
        if (group.id == groupId)
            return &group;
    }
    return nullptr;
}

FundUploadRow *FundTradeUploadModel::row(quint64 rowId, FundUploadGroup **owner)
{
    for (FundUploadGroup &group : m_groups) {
        for (FundUploadRow &row : group.rows) {
            if (row.id != rowId)
                continue;
            // The owner is written only on a match, so a caller's pointer keeps its earlier value
            // when the row is not found.
            if (owner)
                *owner = &group;
            return &row;
        }
    }
    return nullptr;
}

int FundTradeUploadModel::rowCount() const
{
    int count = 0;
    for (const FundUploadGroup &group : m_groups)
        count += int(group.rows.size());
    return count;
}

void FundTradeUploadModel::removeRow(quint64 rowId)
{
    // A group that loses its last row stays in the list, and checkGroups() then reports it as
    // having no trades.
    for (FundUploadGroup &group : m_groups)
        group.rows.removeIf([rowId](const FundUploadRow &row) { return row.id == rowId; });
}

void FundTradeUploadModel::removeGroup(quint64 groupId)
{
    m_groups.removeIf([groupId](const FundUploadGroup &group) { return group.id == groupId; });
}

bool FundTradeUploadModel::isDayText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern fixes the shape and QDate checks the calendar: "2024-02-30" passes the first
    // test and fails the second.
    return form.match(text).hasMatch() && QDate::fromString(text, DateUtils::dayFormat).isValid();
}

QDate FundTradeUploadModel::navDay(const QString &date, const QString &period, const QDate &today)
{
    QDate day = QDate::fromString(date, DateUtils::dayFormat);
    if (!day.isValid())
        day = today;
    if (period != QLatin1String("after"))
        return day;
    day = day.addDays(1);
    // Qt numbers the days from Monday 1 to Sunday 7. A Friday trade steps to Saturday 6, then
    // Sunday 7, and stops at Monday 1.
    while (day.dayOfWeek() > 5)
        day = day.addDays(1);
    return day;
}

std::optional<QString> FundTradeUploadModel::checkGroups(const QList<FundUploadGroup> &groups)
{
    for (const FundUploadGroup &group : groups) {
        if (group.rows.isEmpty())
            return group.name + QStringLiteral(" 暂无交易记录");
        for (qsizetype index = 0; index < group.rows.size(); ++index) {
            const FundUploadRow &row = group.rows.at(index);
            // Rows are numbered from 1 in the message, so index 0 reads "第 1".
            const QString prefix = QStringLiteral("%1 第 %2").arg(group.name).arg(index + 1);
            if (row.typeIndex < 0 || row.typeIndex >= typeCount)
                return prefix + QStringLiteral(" 行交易类型无效");
            if (!isDayText(row.date))
                return prefix + QStringLiteral(" 行交易日期无效");
            const QString amountName = row.isCashDividend() ? QStringLiteral("（现金分红）金额") : QStringLiteral("交易金额");
            // Text that is no number must be caught before the test for "above 0": amount() reads
            // both empty and malformed text as 0, and the two get different messages.
            if (const auto typed = typedProblem(row.amountText, amountName, kUploadAmountDecimals))
                return prefix + *typed;
            if (!row.isCashDividend()) {
                if (const auto typed = typedProblem(row.navText, QStringLiteral("净值"), kUploadNavDecimals))
                    return prefix + *typed;
            }
            if (row.isCashDividend()) {
                if (!(row.amount() > 0))
                    return prefix + QStringLiteral(" 行（现金分红）金额必须大于 0");
                if (const auto tooLarge = MoneyInput::firstRangeError({{row.amount(), QStringLiteral("（现金分红）金额")}}))
                    return prefix + QStringLiteral(" 行") + *tooLarge;
                // A cash dividend is finished here; its NAV text is never looked at, so a leftover
                // entry in that field cannot block the import.
                continue;
            }
            if (!(row.amount() > 0))
                return prefix + QStringLiteral(" 行交易金额必须大于 0");
            if (!(row.nav() > 0))
                return prefix + QStringLiteral(" 行净值必须大于 0");
            // The division relies on the NAV having passed the test above. The share count is
            // checked as well because a tiny NAV inflates it: 1000000 yuan at 0.0001 makes
            // 10000000000 shares.
            if (const auto tooLarge = MoneyInput::firstRangeError({{row.amount(), QStringLiteral("交易金额")},
                                                                   {row.nav(), QStringLiteral("净值")},
                                                                   {row.amount() / row.nav(), QStringLiteral("份额")}}))
                return prefix + QStringLiteral(" 行") + *tooLarge;
        }
    }
    return std::nullopt;
}

QList<OrderedJsonObject> FundTradeUploadModel::items(const FundUploadGroup &group)
{
    QList<OrderedJsonObject> items;
    for (const FundUploadRow &row : group.rows) {
        const bool dividend = row.isCashDividend();
        const double nav = dividend ? 0.0 : row.nav();
        // Shares are the amount divided by the NAV, so 1000 yuan at 2.5 gives 400. A cash dividend
        // carries 0 for both NAV and shares, and the test on the NAV keeps a 0 from being a
        // divisor.
        const double quantity = !dividend && nav > 0 ? row.amount() / nav : 0.0;
        OrderedJsonObject item;
        item.add(QStringLiteral("tradeType"), row.tradeType())
            .add(QStringLiteral("tradeDate"), row.date)
            .add(QStringLiteral("navPrice"), nav)
            .add(QStringLiteral("tradeQuantity"), quantity)
            .add(QStringLiteral("tradeAmount"), row.amount());
        items.append(item);
    }
    return items;
}

QString FundTradeUploadModel::withOfSuffix(const QString &code)
{
    // The comparison is case sensitive, and a code that already ends in ".OF" comes back
    // unchanged, so applying this twice does no harm.
    return code.endsWith(kOfSuffix) ? code : code + kOfSuffix;
}

QString FundTradeUploadModel::withoutOfSuffix(const QString &code)
{
    return code.endsWith(kOfSuffix) ? code.chopped(kOfSuffix.size()) : code;
}
