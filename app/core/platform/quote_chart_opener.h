#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// The outside quote chart of a stock. This build has no embedded web view, so the chart page opens
// in the user's web browser; when it cannot, the shared error dialog says "加载失败：" and why.
class QuoteChartOpener
{
public:
    // https://<quote-chart host>/basic/h5chart-iframe.html?code=<digits>&market=&type=r, where the
    // digits are the first run of digits in the code (sh600519 gives 600519, a code of letters none).
    // The host is the deployment's setting, with or without its scheme; the page is always asked for
    // over HTTPS.
    static QUrl chartUrl(const QString &stockCode);

    // True when the browser was asked to show the chart of the stock.
    static bool open(QWidget *context, const QString &stockCode);
};
