/*
 * Turns held positions into symbol and market pairs and sends them to the prediction service. Both
 * parts are derived from the same stock code: an explicit market prefix decides first, and
 * DashboardBloc::detectMarket() is asked only without one.
 */
#include "features/dashboard/presentation/positions/position_report.h"

#include "domain/entities/market_code.h"
#include "features/dashboard/bloc/dashboard_bloc.h"

namespace {

// Prefixes that name the market outright, as the trade records write Hong Kong and US codes.
const QString hongKongPrefix = QStringLiteral("hk_");
const QString usPrefix = QStringLiteral("us_");

// The prefix matches in either case but needs something after it, so a bare "us_" is not treated
// as a prefixed code.
bool startsWithPrefix(const QString &code, const QString &prefix)
{
    return code.startsWith(prefix, Qt::CaseInsensitive) && code.size() > prefix.size();
}

} // namespace

QString PositionReport::marketOf(const QString &stockCode)
{
    const QString code = stockCode.trimmed();
    if (startsWithPrefix(code, hongKongPrefix))
        return QStringLiteral("hk");
    if (startsWithPrefix(code, usPrefix))
        return QStringLiteral("us");
    return DashboardBloc::detectMarket(code);
}

QString PositionReport::symbolOf(const QString &stockCode)
{
    const QString code = stockCode.trimmed();
    // The remainder is converted again, so that exchange marks behind the prefix are dropped too.
    // Each round shortens the code, so the recursion ends.
    if (startsWithPrefix(code, hongKongPrefix))
        return symbolOf(code.mid(hongKongPrefix.size()));
    if (startsWithPrefix(code, usPrefix))
        return code.mid(usPrefix.size()).trimmed();
    if (DashboardBloc::detectMarket(code) == QStringLiteral("us"))
        return code;
    const QString digits = MarketCode::digits(code);
    return digits.isEmpty() ? code : digits;
}

QList<AiPredictionClient::HeldSymbol> PositionReport::heldSymbols(const QList<StockPosition> &positions)
{
    QList<AiPredictionClient::HeldSymbol> rows;
    for (const StockPosition &position : positions) {
        const QString symbol = symbolOf(position.stockCode);
        if (!symbol.isEmpty())
            rows.append({symbol, marketOf(position.stockCode)});
    }
    return rows;
}

// The list is taken by value because the coroutine may be suspended after the caller's own list is
// gone.
QCoro::Task<> PositionReport::send(QList<StockPosition> positions)
{
    const AiPredictionClient client;
    if (!client.isConfigured())
        co_return;
    co_await client.reportPositions(heldSymbols(positions));
}
