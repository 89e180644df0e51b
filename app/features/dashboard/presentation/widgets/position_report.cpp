/*
 * Turns held positions into a JSON body and posts it to the configured service. body() asks
 * symbolOf() and marketOf() about each code; both look for an explicit prefix first and leave the
 * rest to DashboardBloc. send() returns no status, so a caller cannot tell a skipped or failed
 * report from a delivered one.
 */
#include "features/dashboard/presentation/widgets/position_report.h"

#include "core/config/app_config.h"
#include "core/network/http_transport.h"
#include "features/dashboard/bloc/dashboard_bloc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QUrl>

namespace {

// Prefixes that name the market outright, as the trade records write Hong Kong and US codes.
const QString hongKongPrefix = QStringLiteral("hk_");
const QString usPrefix = QStringLiteral("us_");

// Case does not matter, and a bare "hk_" does not count, so something is always left after the
// prefix.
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
    // The rest goes through the same rules again; each round drops three characters, so the
    // recursion ends.
    if (startsWithPrefix(code, hongKongPrefix))
        return symbolOf(code.mid(hongKongPrefix.size()));
    // "us_AAPL" gives "AAPL"; the second trim removes spaces that stood after the prefix.
    if (startsWithPrefix(code, usPrefix))
        return code.mid(usPrefix.size()).trimmed();
    if (DashboardBloc::detectMarket(code) == QStringLiteral("us"))
        return code;
    const QString digits = DashboardBloc::codeDigits(code);
    return digits.isEmpty() ? code : digits;
}

// An empty list still gives an object with an empty array, and send() posts that as well.
QJsonObject PositionReport::body(const QList<StockPosition> &positions)
{
    QJsonArray rows;
    for (const StockPosition &position : positions) {
        const QString symbol = symbolOf(position.stockCode);
        if (symbol.isEmpty())
            continue;
        rows.append(QJsonObject{{QStringLiteral("symbol"), symbol},
                                {QStringLiteral("market"), marketOf(position.stockCode)}});
    }
    return QJsonObject{{QStringLiteral("positions"), rows}};
}

QCoro::Task<> PositionReport::send(QList<StockPosition> positions)
{
    const AppConfig &config = AppConfig::current();
    QUrl url(config.aiBaseUrl.trimmed());
    // QUrl also accepts relative text as valid, so the host is checked separately.
    if (config.aiToken.isEmpty() || !url.isValid() || url.host().isEmpty())
        co_return;
    QString path = url.path();
    // The base path may end in slashes: "/v1//" becomes "/v1" and then "/v1/positions/report".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/positions/report"));

    TransportRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + config.aiToken.toUtf8()}};
    request.body = QJsonDocument(body(positions)).toJson(QJsonDocument::Compact);
    // The request itself ends by these limits too, so that a silent service holds no connection.
    request.connectTimeout = timeout;
    request.receiveTimeout = timeout;
    // A manager of its own, released once the request has really ended.
    auto *manager = new QNetworkAccessManager;
    // The same ten seconds limit the connection, the receiving and this wait.
    co_await HttpTransport::sendWithin(*manager, std::move(request), timeout,
                                       [manager] { manager->deleteLater(); });
}
