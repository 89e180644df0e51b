#include "core/platform/quote_chart_opener.h"

#include "core/config/app_config.h"
#include "core/errors/error_handler.h"
#include "core/network/download_policy.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {

const QString chartPath = QStringLiteral("/basic/h5chart-iframe.html");

QString firstDigits(const QString &stockCode)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    return digits.match(stockCode).captured();
}

// "quote.example.com", "quote.example.com:8443" or "https://quote.example.com/": scheme, host and port,
// https when none is written.
QUrl originOf(const QString &setting)
{
    const QString trimmed = setting.trimmed();
    const QUrl url = QUrl::fromUserInput(trimmed.contains(QLatin1String("://"))
                                             ? trimmed
                                             : QStringLiteral("https://") + trimmed);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    return origin;
}

void showFailure(QWidget *context, const QString &reason)
{
    ErrorHandler::showErrorDialog(context, Failure::business(QStringLiteral("加载失败：") + reason));
}

} // namespace

QUrl QuoteChartOpener::chartUrl(const QString &stockCode)
{
    QUrl origin = originOf(AppConfig::current().quoteChartHost);
    if (origin.isEmpty())
        return {};
    // The rule downloads follow: plain http only from this machine itself.
    if (!DownloadPolicy::isAllowed(origin))
        origin.setScheme(QStringLiteral("https"));
    // Written out as the page expects it, with the empty market key kept.
    return QUrl(origin.toString() + chartPath + QStringLiteral("?code=") + firstDigits(stockCode)
                    + QStringLiteral("&market=&type=r"),
                QUrl::StrictMode);
}

bool QuoteChartOpener::open(QWidget *context, const QString &stockCode,
                            const std::optional<WebViewRefusal> &notInWindow)
{
    const QUrl url = chartUrl(stockCode);
    if (!url.isValid()) {
        showFailure(context, QStringLiteral("未设置行情图地址"));
        return false;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    if (!notInWindow) {
        showFailure(context, QStringLiteral("无法打开浏览器"));
        return false;
    }
    // The user is left without the chart: both ways out are named.
    showFailure(context,
                QStringLiteral("窗口内无法显示行情图（%1），也无法打开浏览器。\n%2，或为系统设置默认浏览器。")
                    .arg(notInWindow->reason, notInWindow->remedy));
    return false;
}
