/*
 * Converts a fee table between its stored JSON array and the rows of text that the editor holds.
 * Reading keeps the stored order and gives an empty list for text it can't use as a table; writing
 * parses the typed texts and sorts by period. Both directions take the member name from periodKey,
 * so they agree on it for each kind.
 */
#include "features/account/data/fee_tier_text.h"

#include "core/network/json_parser.h"
#include "core/network/json_writer.h"
#include "core/network/ordered_json_object.h"
#include "core/validation/typed_number.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A number as its shortest text: integers as integers, decimals with at least one fraction digit.
QString numberText(const WrittenJson &number)
{
    if (number.isIntegerLiteral()) {
        bool ok = false;
        const qint64 whole = number.text().toLongLong(&ok);
        // An integer too large for 64 bits fails here and is written as a decimal instead.
        if (ok)
            return QString::number(whole);
    }
    return JsonWriter::decimalText(number.toDouble());
}

QString memberText(const WrittenJson *member)
{
    // A missing member and an explicit null both show up as the text "null" in the row.
    if (!member || member->isNull())
        return QStringLiteral("null");
    switch (member->type()) {
    case WrittenJson::Type::String:
        return member->text();
    case WrittenJson::Type::Number:
        return numberText(*member);
    case WrittenJson::Type::Bool:
        return member->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Nested arrays and objects have no text form in a row.
        return QString();
    }
}

// A tier's typed period and rate, read as every typed number (the form has refused any other).
std::optional<qint64> wholePeriod(const QString &text)
{
    return TypedNumber::whole(text);
}

double rateOf(const QString &text)
{
    // A rate that can't be read counts as 0.
    return TypedNumber::value(text, TypedNumber::anyDecimals).value_or(0.0);
}

} // namespace

QString FeeTierText::periodKey(Kind kind)
{
    return kind == Kind::Redemption ? QStringLiteral("days") : QStringLiteral("years");
}

QList<FeeTierRow> FeeTierText::read(const std::optional<QString> &text, Kind kind)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    const auto parsed = JsonParser::parseWritten(*text);
    if (!parsed || !parsed->isArray())
        return {};
    QList<FeeTierRow> rows;
    const QString key = periodKey(kind);
    for (const WrittenJson &element : parsed->elements()) {
        // One element that isn't an object discards the whole table, including the rows already
        // read.
        if (!element.isObject())
            return {};
        rows.append({memberText(element.member(key)), memberText(element.member(QStringLiteral("rate")))});
    }
    return rows;
}

std::optional<QString> FeeTierText::write(const QList<FeeTierRow> &rows, Kind kind, bool dropRowsWithoutPeriod)
{
    std::vector<std::pair<qint64, double>> tiers;
    for (const FeeTierRow &row : rows) {
        const std::optional<qint64> period = wholePeriod(row.period);
        // With dropping on, a period must be a whole number of at least 1. With it off, the row
        // stays and an unreadable period becomes 0.
        if (dropRowsWithoutPeriod && (!period || *period < 1))
            continue;
        tiers.emplace_back(period.value_or(0), rateOf(row.rate));
    }
    // No tiers left means no text at all, rather than an empty array.
    if (tiers.empty())
        return std::nullopt;
    // Periods 30, 7 come out as 7, 30; rows with equal periods keep their typed order.
    std::stable_sort(tiers.begin(), tiers.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    const QString key = periodKey(kind);
    QByteArray json = "[";
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        if (i > 0)
            json += ',';
        json += OrderedJsonObject().add(key, tiers[i].first).add(QStringLiteral("rate"), tiers[i].second).toJson();
    }
    json += ']';
    return QString::fromUtf8(json);
}
