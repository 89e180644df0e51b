#pragma once

#include "core/platform/web_view_refusal.h"

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

// The address of a stock's outside quote chart, and the chart in the user's web browser (where the
// window cannot show it); when the browser cannot open, the shared error dialog says "加载失败：" and why,
// and, when the window could not show the chart either, why not and what the user can do.
class QuoteChartOpener
{
public:
    // https://<quote-chart host>/basic/h5chart-iframe.html?code=<digits>&market=&type=r, where the
    // digits are the first run of digits in the code (sh600519 gives 600519, a code of letters none).
    // The host is the deployment's setting, with or without its scheme; the page is asked for over
    // HTTPS, or over plain http where the setting says so for this machine itself (a local demo), as
    // downloads are. Invalid when no host is set.
    static QUrl chartUrl(const QString &stockCode);

    // True when the browser was asked to show the chart of the stock; `notInWindow` is why the window
    // could not show it, when that was tried.
    static bool open(QWidget *context, const QString &stockCode,
                     const std::optional<WebViewRefusal> &notInWindow = std::nullopt);
};
