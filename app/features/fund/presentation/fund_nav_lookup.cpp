/*
 * Finds a fund's NAV by trying up to three sources in turn and gives it in thousandths. Each later
 * source is asked only when the one before it had nothing to offer, and only the server's dated
 * answer can carry a date.
 */
#include "features/fund/presentation/fund_nav_lookup.h"

#include "app_simple/services/api_service.h"
#include "core/utils/money_units.h"

#include <cmath>

namespace {

// The server's NAV is already in thousandths; a fraction is dropped. None when `nav` is no number.
std::optional<FundNavLookup::Found> fromServer(const QJsonObject &data)
{
    const QJsonValue nav = data.value(QStringLiteral("nav"));
    // The bound stays just under the largest qint64, about 9.22e18, as converting a larger double
    // would be undefined. A value such as 1234.9 becomes 1234.
    if (!nav.isDouble() || !std::isfinite(nav.toDouble()) || std::fabs(nav.toDouble()) >= 9.2e18)
        return std::nullopt;
    FundNavLookup::Found found{qint64(std::trunc(nav.toDouble())), std::nullopt};
    const QJsonValue date = data.value(QStringLiteral("date"));
    if (date.isDouble())
        found.date = qint64(date.toDouble());
    return found;
}

// A code missing from the map and a code with an empty price both read as none, so either leads
// from "005827.OF" to "005827".
std::optional<double> quoteOf(const QMap<QString, std::optional<double>> &quotes, const QString &code)
{
    const std::optional<double> price = quotes.value(code);
    if (price)
        return price;
    return quotes.value(QString(code).remove(QStringLiteral(".OF")));
}

} // namespace

QCoro::Task<std::optional<FundNavLookup::Found>> FundNavLookup::find(ApiService api, QString code, qint64 day,
                                                                     std::optional<double> positionPrice)
{
    const ApiResult<std::optional<QJsonObject>> dated = co_await api.getFundNav(code, day);
    if (!dated)
        co_return std::nullopt;
    // An answer from the server settles the search even when its NAV is unusable: the fallbacks
    // run only when it holds no object.
    if (*dated)
        co_return fromServer(**dated);
    if (positionPrice) {
        const std::optional<qint64> nav = MoneyUnits::toThousandths(*positionPrice);
        if (!nav)
            co_return std::nullopt;
        co_return Found{*nav, std::nullopt};
    }
    const QStringList codes(code);
    const ApiResult<QMap<QString, std::optional<double>>> quotes = co_await api.getStockQuotes(codes);
    if (!quotes)
        co_return std::nullopt;
    const std::optional<double> price = quoteOf(*quotes, code);
    const std::optional<qint64> nav = price ? MoneyUnits::toThousandths(*price) : std::nullopt;
    if (!nav)
        co_return std::nullopt;
    co_return Found{*nav, std::nullopt};
}
