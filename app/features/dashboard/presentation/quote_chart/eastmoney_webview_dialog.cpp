#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/floating_note.h"
#include "core/platform/quote_chart_opener.h"
#include "core/platform/web_view_loader.h"
#include "core/platform/web_view_plugin.h"
#include "shared/widgets/after_next_paint.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr int kQuoteChartCloseIconSize = 20;
constexpr int kQuoteChartErrorIconSize = 48;
constexpr auto kBrowserNoteTime = std::chrono::seconds(4);

// The panel is as high as the share of the window the dialog asks for, whatever it shows (a wrapped error
// text would otherwise make it as low as the text); the dialog covers the window.
class QuoteChartPanel : public QWidget
{
public:
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override
    {
        const int height = parentWidget() ? parentWidget()->height() : 0;
        return {EastMoneyWebViewDialog::dialogWidth, height * EastMoneyWebViewDialog::heightPercent / 100};
    }
};

// The browser shows the chart where the window cannot; the note says why the window does not.
void showChartInBrowser(QWidget *context, const QString &stockCode, const WebViewRefusal &why)
{
    if (!QuoteChartOpener::open(context, stockCode, why))
        return;
    FloatingNote::show(context, QStringLiteral("窗口内无法显示行情图（%1），已在浏览器中打开").arg(why.reason),
                       kBrowserNoteTime);
}

} // namespace

QCoro::Task<> EastMoneyWebViewDialog::open(QWidget *context, QString stockCode, QString stockName)
{
    const QUrl chartUrl = QuoteChartOpener::chartUrl(stockCode);
    if (!chartUrl.isValid()) {
        // Says that no quote-chart address is set.
        QuoteChartOpener::open(context, stockCode);
        co_return;
    }
    auto *dialog = new EastMoneyWebViewDialog(context, std::move(stockCode), std::move(stockName), chartUrl);
    co_await dialog->showForResult();
}

EastMoneyWebViewDialog::EastMoneyWebViewDialog(QWidget *context, QString stockCode, QString stockName,
                                               QUrl chartUrl)
    : OverlayDialog(context, {.maxWidth = dialogWidth, .maxHeight = QWIDGETSIZE_MAX}),
      m_stockCode(std::move(stockCode)),
      m_stockName(std::move(stockName)),
      m_chartUrl(std::move(chartUrl))
{
    setObjectName(QStringLiteral("eastMoneyWebViewDialog"));
    // Nothing the page reports counts once the dialog is closing.
    connect(this, &QDialog::finished, this, [this] { m_closed = true; });
    setPanel(buildPanel());
    // The first chart of a run waits for the dialog's first paint: loading and starting the engine takes
    // a second or more. Once the engine runs, the view is made with the dialog, which costs the click a
    // few tens of milliseconds, and the page loads sooner: a view made in a window already shown loaded
    // its page about 0.4 s later (measured with bench_quote_chart).
    if (WebViewLoader::loaded())
        showChart();
    else
        AfterNextPaint::run(this, [this] { showChart(); });
}

QWidget *EastMoneyWebViewDialog::buildPanel()
{
    auto *panel = new QuoteChartPanel;
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    panel->setPalette(palette);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(Divider::horizontal());
    // The page turns its own spinner over the web view while it loads (see buildPage): the body shows
    // the page from the start, and only its failure in place of it.
    m_body = new LoadStateView(buildPage());
    m_body->setErrorIcon(
        PageIcons::pixmap(PageIcons::Shape::Error, AppTheme::errorRed(), kQuoteChartErrorIconSize));
    m_body->showContent();
    layout->addWidget(m_body, 1);
    return panel;
}

QWidget *EastMoneyWebViewDialog::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 10, 10);
    QLabel *title = TextLabel::elided(m_stockName + QStringLiteral("（") + m_stockCode + QStringLiteral("）"),
                                      AppTheme::TextStyle::BodyMedium,
                                      AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true);
    title->setObjectName(QStringLiteral("quoteChartTitle"));
    row->addWidget(title, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIconSize(QSize(kQuoteChartCloseIconSize, kQuoteChartCloseIconSize));
    close->setIcon(
        PageIcons::icon(PageIcons::Shape::Close, AppTheme::secondaryText(), kQuoteChartCloseIconSize));
    connect(close, &QToolButton::clicked, this, [this] { pop(); });
    row->addWidget(close);
    return header;
}

// The spinner, over the web view once there is one.
QWidget *EastMoneyWebViewDialog::buildPage()
{
    m_page = new QWidget;
    m_pageLayers = new QGridLayout(m_page);
    m_pageLayers->setContentsMargins(0, 0, 0, 0);
    m_spinner = new Spinner;
    m_spinner->setObjectName(QStringLiteral("chartSpinner"));
    m_pageLayers->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
    return m_page;
}

// The engine starts behind the spinner; a dialog closed meanwhile makes no view.
QCoro::Task<> EastMoneyWebViewDialog::showChart()
{
    QPointer guard(this);
    const WebViewLoader::Loaded webViews = co_await WebViewLoader::load();
    if (!guard || m_closed)
        co_return;
    if (!webViews) {
        handToBrowser(webViews.error());
        co_return;
    }
    // A failed dialog stays as it is until it is closed.
    const auto shown = [guard] { return guard && !guard->m_closed && guard->m_errorText.isEmpty(); };
    WebViewPlugin::Events events;
    events.loadStarted = [guard, shown] {
        if (shown())
            guard->setLoading(true);
    };
    events.loadFinished = [guard, shown] {
        if (shown())
            guard->setLoading(false);
    };
    events.loadFailed = [guard, shown](const QString &description) {
        if (shown())
            guard->fail(description);
    };
    events.engineFailed = [guard, shown] {
        if (shown())
            guard->handToBrowser({QStringLiteral("网页组件异常退出"), QStringLiteral("请关闭后重新打开行情图")});
    };
    QWidget *view = webViews->get().createView(m_chartUrl, std::move(events), m_page);
    view->setObjectName(QStringLiteral("chartView"));
    m_pageLayers->addWidget(view, 0, 0);
    m_spinner->raise();
}

void EastMoneyWebViewDialog::setLoading(bool loading)
{
    m_loading = loading;
    m_spinner->setVisible(loading);
}

// The page is replaced for good: there is no retry.
void EastMoneyWebViewDialog::fail(const QString &description)
{
    m_errorText = description;
    setLoading(false);
    m_body->showError(QStringLiteral("加载失败：") + m_errorText);
}

void EastMoneyWebViewDialog::handToBrowser(const WebViewRefusal &why)
{
    QWidget *window = parentWidget();
    const QString stockCode = m_stockCode;
    pop();
    showChartInBrowser(window, stockCode, why);
}
