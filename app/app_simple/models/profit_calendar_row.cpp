#include "app_simple/models/profit_calendar_row.h"

#include "data/models/json_reader.h"

#include <cmath>

namespace {

// Whole numbers beyond this are not exact in a double and do not fit the keys and amounts we keep.
constexpr double largestWhole = 9007199254740992.0;

qint64 truncated(JsonReader &reader, const char *key)
{
    const double value = reader.number(key);
    if (std::abs(value) > largestWhole) {
        reader.fail(key, "数字");
        return 0;
    }
    return static_cast<qint64>(std::trunc(value));
}

} // namespace

std::expected<ProfitCalendarRow, ReadError> ProfitCalendarRow::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    ProfitCalendarRow row;
    row.dateKey = truncated(reader, "dateKey");
    row.profit = truncated(reader, "profit");
    row.profitRate = reader.numberOr("profitRate", 0);
    return reader.result(row);
}

QList<ProfitCalendarRow> ProfitCalendarRow::readRows(const QList<QJsonObject> &rows)
{
    QList<ProfitCalendarRow> result;
    result.reserve(rows.size());
    for (const QJsonObject &json : rows) {
        if (const auto row = fromJson(json))
            result.append(*row);
    }
    return result;
}
