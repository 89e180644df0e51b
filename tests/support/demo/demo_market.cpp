/*
 * Answers lookups, searches and daily price rows from the lists that load reads, so load has to
 * succeed first. Row requests try the store's rows and fall back to a history generated from the
 * security's price; charts put a further generated stretch in front of either. The generated
 * numbers come from noise keyed by code and position, so equal requests on one day agree. The
 * store is held by reference and must outlive the object.
 */
#include "demo_market.h"

#include "demo_data.h"
#include "demo_history.h"
#include "demo_noise.h"
#include "demo_store.h"
#include "support/server_days.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int madeUpDays = 250;
constexpr int chartDays = 750;

// Stocks under 10 are quoted with three decimals, like funds and exchange-traded funds.
double priceRounded(double value)
{
    // The scale follows the unrounded value: 9.8764 becomes 9.876, while 12.346 becomes 12.35.
    const double scale = value < 10 ? 1000.0 : 100.0;
    return std::round(value * scale) / scale;
}

// The weekdays before Beijing's today, oldest first.
QList<QDate> tradingDaysBeforeToday(int count)
{
    QList<QDate> days;
    QDate day = ServerDays::today().addDays(-1);
    while (days.size() < count) {
        // Qt numbers Monday 1 and Sunday 7, so only weekends are dropped; public holidays count as
        // trading days. The walk goes backwards, and prepending is what leaves the oldest day
        // first.
        if (day.dayOfWeek() <= 5)
            days.prepend(day);
        day = day.addDays(-1);
    }
    return days;
}

bool matches(const QJsonObject &security, const QString &text)
{
    // An empty search text matches every security, so a blank search lists everything that the
    // caller's other filters let through.
    if (text.isEmpty())
        return true;
    for (const char *key : {"stockCode", "stockName", "stockNameCn"}) {
        if (security.value(QLatin1String(key)).toString().contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Which markets an account of the type trades: A shares for A-share and margin accounts.
bool tradesIn(int accountType, int marketType)
{
    switch (accountType) {
    case 4:
        return marketType == 4;
    case 5:
        return marketType == 5;
    default:
        return marketType == 1 || marketType == 2;
    }
}

QJsonArray latest(const QJsonArray &rows, int limit)
{
    // Rows come oldest first, so the latest ones are at the end. With 5 rows and a limit of 2 the
    // loop copies indexes 3 and 4; a limit of zero or less, or one that covers all the rows,
    // returns them whole.
    if (limit <= 0 || limit >= rows.size())
        return rows;
    QJsonArray tail;
    for (qsizetype i = rows.size() - limit; i < rows.size(); ++i)
        tail.append(rows.at(i));
    return tail;
}

} // namespace

DemoMarket::DemoMarket(const DemoStore &store)
    : m_store(store)
{
}

bool DemoMarket::load(QString *error)
{
    // The members are assigned only after the file has been read, so a failed load leaves them as
    // they were.
    const auto market = DemoData::object(QStringLiteral("market.json"), error);
    if (!market)
        return false;
    m_stocks = market->value("stocks").toArray();
    m_funds = market->value("funds").toArray();
    m_portfolios = market->value("portfolios").toObject();
    return true;
}

std::optional<QJsonObject> DemoMarket::security(const QString &code) const
{
    // Both the surrounding spaces and the exchange prefix go before the comparison, which ignores
    // case. Stocks are searched before funds, so a code present in both lists gives the stock.
    const QString bare = withoutExchangePrefix(code.trimmed());
    for (const QJsonArray *list : {&m_stocks, &m_funds}) {
        for (const auto &item : *list) {
            if (item.toObject().value("stockCode").toString().compare(bare, Qt::CaseInsensitive) == 0)
                return item.toObject();
        }
    }
    return std::nullopt;
}

QJsonArray DemoMarket::searchStocks(const QString &text, int accountType) const
{
    QJsonArray hits;
    for (const auto &item : m_stocks) {
        const QJsonObject stock = item.toObject();
        if (tradesIn(accountType, stock.value("marketType").toInt()) && matches(stock, text.trimmed()))
            hits.append(stock);
    }
    return hits;
}

QJsonArray DemoMarket::searchFunds(const QString &text) const
{
    QJsonArray hits;
    for (const auto &item : m_funds) {
        if (matches(item.toObject(), text.trimmed()))
            hits.append(item);
    }
    return hits;
}

QJsonArray DemoMarket::portfolio(const QString &fundCode) const
{
    return m_portfolios.value(withoutExchangePrefix(fundCode)).toArray();
}

QJsonArray DemoMarket::klineRows(const QString &code, int limit) const
{
    const QJsonArray stored = m_store.klineRows(code.trimmed(), limit);
    if (!stored.isEmpty())
        return stored;
    // A prefixed code is asked again without its prefix by the client; only the exact code counts here.
    const auto found = security(code);
    // security also finds a prefixed code, so its result is compared with the code as asked. For a
    // stock stored as 600519, "sh600519" gets no rows and "600519" does. This comparison is
    // case-sensitive, unlike the lookup.
    if (!found || found->value("stockCode").toString() != code.trimmed())
        return {};
    return latest(madeUpRows(*found), limit);
}

QJsonArray DemoMarket::chartRows(const QString &code, int limit) const
{
    // Limit 0 fetches all the rows, because the length of the history depends on how many there
    // are. The caller's limit is applied only at the end, to the joined list.
    const QJsonArray rows = klineRows(code, 0);
    if (rows.isEmpty() || rows.size() >= chartDays)
        return latest(rows, limit);
    // The suffix gives the history other noise keys than madeUpRows uses, so it does not repeat
    // the moves of the rows it is put in front of.
    const QByteArray seed = code.toUtf8() + "/history";
    QList<QDate> days;
    QDate day = DemoHistory::dateOf(rows.first().toObject().value("tradeDate").toInt()).addDays(-1);
    // Only the gap up to chartDays is filled: 250 rows get 500 weekdays in front, all before the
    // first row's date. The early return above guarantees that at least one day is needed, which
    // closes.first() below relies on.
    while (days.size() < chartDays - rows.size()) {
        if (day.dayOfWeek() <= 5)
            days.prepend(day);
        day = day.addDays(-1);
    }
    // Walk back from the first real open, so that the history meets the data set's rows.
    QList<double> closes(days.size());
    double close = rows.first().toObject().value("open").toDouble();
    for (qsizetype i = days.size() - 1; i >= 0; --i) {
        closes[i] = close;
        // Dividing undoes one day's move: a close of 102 after a rise of 2% gives 100 for the day
        // before. The factor stays above zero, as the noise never falls below -0.022.
        close /= 1 + DemoNoise::between(seed + QByteArray::number(i), -0.022, 0.023);
    }
    QJsonArray history;
    double previous = closes.first();
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QByteArray key = seed + '/' + QByteArray::number(i);
        // Each open lies within 0.8% of the close before it, so neighbouring candles join up. The
        // letter added to the key gives open, high, low and volume separate draws for the same
        // day.
        const double open = previous * (1 + DemoNoise::between(key + "o", -0.008, 0.008));
        history.append(QJsonObject{
            {"tradeDate", DemoHistory::dayKey(days[i])},
            {"open", priceRounded(open)},
            {"high", priceRounded(std::max(open, closes[i]) * (1 + DemoNoise::between(key + "h", 0, 0.015)))},
            {"low", priceRounded(std::min(open, closes[i]) * (1 - DemoNoise::between(key + "l", 0, 0.015)))},
            {"close", priceRounded(closes[i])},
            {"volume", std::round(DemoNoise::between(key + "v", 20000, 90000))}});
        previous = closes[i];
    }
    for (const QJsonValue &row : rows)
        history.append(row);
    return latest(history, limit);
}

std::optional<QJsonObject> DemoMarket::navRow(const QString &fundCode, int dayKey) const
{
    // klineRows accepts only the exact stored code, so the prefix has to be removed before the
    // call.
    const QJsonArray rows = klineRows(withoutExchangePrefix(fundCode), 0);
    std::optional<QJsonObject> found;
    for (const auto &row : rows) {
        // Rows are in date order, so the last one that passes is the nearest on or before the day.
        // With rows for a Friday and the next Monday, asking for the Sunday gives Friday's row.
        if (dayKey == 0 || row.toObject().value("tradeDate").toInt() <= dayKey)
            found = row.toObject();
    }
    const int lastDay = rows.isEmpty() ? 0 : rows.last().toObject().value("tradeDate").toInt();
    // Without this check a day after the last row would get that row's value, although no value is
    // known for it yet. Day 0 is never greater than the last day, so it passes.
    if (dayKey > lastDay)
        return std::nullopt;
    return found;
}

QString DemoMarket::withoutExchangePrefix(const QString &code)
{
    for (const char *prefix : {"sh", "sz", "bj", "hk"}) {
        const bool prefixed = code.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
        // The digit check keeps a code that merely starts with these letters, such as "SHOP",
        // whole. The size check comes first because at(2) needs a third character.
        if (prefixed && code.size() > 2 && code.at(2).isDigit())
            return code.mid(2);
    }
    for (const char *suffix : {".OF", ".HK", ".SH", ".SZ"}) {
        // All the suffixes are three characters long, which is what chopped(3) relies on.
        if (code.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return code.chopped(3);
    }
    return code;
}

QJsonArray DemoMarket::madeUpRows(const QJsonObject &security) const
{
    const QByteArray code = security.value("stockCode").toString().toUtf8();
    const QList<QDate> days = tradingDaysBeforeToday(madeUpDays);
    // Walk back from the latest price, so that the chart ends where the quote is.
    QList<double> closes(days.size());
    double close = security.value("price").toDouble();
    for (qsizetype i = days.size() - 1; i >= 0; --i) {
        closes[i] = close;
        // The walk starts at the quoted price, which becomes the last close, and divides out one
        // move per day. With a price of 100 and a move of 0.02, the day before closes at about
        // 98.04.
        close /= 1 + DemoNoise::between(code + QByteArray::number(i), -0.024, 0.025);
    }
    QJsonArray rows;
    // The first day has no earlier close, so its open is drawn around its own close.
    double previous = closes.first();
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QByteArray key = code + '/' + QByteArray::number(i);
        const double open = previous * (1 + DemoNoise::between(key + "o", -0.008, 0.008));
        // The high starts from the larger of open and close and only goes up, and the low mirrors
        // this, so the candle's body stays between them.
        const double high = std::max(open, closes[i]) * (1 + DemoNoise::between(key + "h", 0, 0.015));
        const double low = std::min(open, closes[i]) * (1 - DemoNoise::between(key + "l", 0, 0.015));
        rows.append(QJsonObject{{"tradeDate", DemoHistory::dayKey(days[i])},
                                {"open", priceRounded(open)},
                                {"high", priceRounded(high)},
                                {"low", priceRounded(low)},
                                {"close", priceRounded(closes[i])},
                                {"volume", std::round(DemoNoise::between(key + "v", 20000, 90000))}});
        previous = closes[i];
    }
    return rows;
}
