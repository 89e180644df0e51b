#pragma once

#include "core/platform/web_view_refusal.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

class LoadStateView;
class QGridLayout;
class QWidget;

// The live quote chart of one stock as the outside quote-chart page draws it, inside the window: a white
// dialog 920 wide and 78 % of the window high, with the name and code and a close icon over the page. A
// spinner stands over the page while it loads. When the page itself fails to load (a picture or script
// inside it that fails does not count), "加载失败：" and why take its place until the dialog is closed.
// Where the web engine cannot run, the chart opens in the browser instead, with a note saying so; the
// same happens when the engine stops drawing the page.
//
// The dialog shows at once with its spinner; the first chart of a run starts the engine only after that
// first picture (its libraries are loaded on a thread of their own), so that a click is never left
// unanswered while the engine starts.
class EastMoneyWebViewDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int dialogWidth = 920;
    static constexpr int heightPercent = 78;

    // Completes when the chart is closed or handed to the browser.
    static QCoro::Task<> open(QWidget *context, QString stockCode, QString stockName);

    QString stockCode() const { return m_stockCode; }
    QString stockName() const { return m_stockName; }
    QUrl chartUrl() const { return m_chartUrl; }
    bool isLoading() const { return m_loading; }
    // Why the page failed; empty while it has not.
    QString errorText() const { return m_errorText; }

private:
    EastMoneyWebViewDialog(QWidget *context, QString stockCode, QString stockName, QUrl chartUrl);

    QWidget *buildPanel();
    QWidget *buildHeader();
    QWidget *buildPage();
    QCoro::Task<> showChart();
    void setLoading(bool loading);
    void fail(const QString &description);
    void handToBrowser(const WebViewRefusal &why);

    QString m_stockCode;
    QString m_stockName;
    QUrl m_chartUrl;
    bool m_loading = true;
    bool m_closed = false;
    QString m_errorText;
    LoadStateView *m_body = nullptr;
    QWidget *m_page = nullptr;
    QGridLayout *m_pageLayers = nullptr;
    QWidget *m_spinner = nullptr;
};
