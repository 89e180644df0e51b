/*
 * Opens a dialog that fetches a fund's history once and shows it as a chart. The constructor
 * builds the panel and then starts load(), which moves the LoadStateView from loading to an error,
 * an empty text or the chart. The retry button runs the same load() again, and notice() reads its
 * answer from that view, so no separate state is kept.
 */
#include "features/dashboard/presentation/fund_positions/fund_nav_chart_dialog.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/fund_positions/fund_nav_chart_geometry.h"
#include "features/dashboard/presentation/fund_positions/fund_nav_line_chart.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 16;
constexpr int kCloseIconSize = 18;
// Shared by the empty view and notice(), so both give the same text.
const QString kNoNavText = QStringLiteral("暂无净值数据");

} // namespace

QCoro::Task<> FundNavChartDialog::open(QWidget *context, ApiService api, StockPosition position)
{
    auto *dialog = new FundNavChartDialog(context, std::move(api), std::move(position));
    co_await dialog->showForResult();
}

FundNavChartDialog::FundNavChartDialog(QWidget *context, ApiService api, StockPosition position)
    : OverlayDialog(context, {.maxWidth = dialogWidth, .maxHeight = dialogHeight, .fill = true}),
      m_api(api.stoppedBy(DialogStop::of(*this))),
      m_position(std::move(position))
{
    setObjectName(QStringLiteral("FundNavChartDialog"));
    setPanel(buildPanel());
    // Must come after buildPanel(), which creates m_state: the task starts running at once and
    // touches m_state before its first wait.
    load();
}

QWidget *FundNavChartDialog::buildPanel()
{
    auto *panel = new QWidget;
    panel->setFixedSize(dialogWidth, dialogHeight);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    QLabel *title = TextLabel::elided(m_position.stockName + QStringLiteral(" 净值走势"), AppTheme::TextStyle::Subtitle,
                                      AppTheme::textColor(AppTheme::TextStyle::Subtitle));
    title->setObjectName(QStringLiteral("navChartTitle"));
    // The stretch gives the title all the spare width, which pushes the close button to the far
    // end; a long fund name is elided.
    titleRow->addWidget(title, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(PageIcons::icon(PageIcons::Shape::Close, AppTheme::secondaryText(), kCloseIconSize));
    connect(close, &QToolButton::clicked, this, [this] { pop(); });
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    layout->addWidget(TextLabel::coloured(m_position.stockCode, AppTheme::TextStyle::Caption,
                                          AppTheme::fundTab(AppTheme::FundTab::Muted)));
    m_state = new LoadStateView;
    m_state->setErrorInk(AppTheme::secondaryText());
    m_state->setRetry(QStringLiteral("重试"), [this] { load(); });
    QLabel *empty = TextLabel::coloured(kNoNavText, AppTheme::TextStyle::Body, AppTheme::secondaryText());
    empty->setAlignment(Qt::AlignCenter);
    m_state->setEmptyView(empty);
    layout->addWidget(m_state, 1);
    return panel;
}

QString FundNavChartDialog::notice() const
{
    if (m_state->state() == LoadStateView::State::Empty)
        return kNoNavText;
    return m_state->state() == LoadStateView::State::Error ? m_state->errorMessage() : QString();
}

QCoro::Task<> FundNavChartDialog::load()
{
    m_state->showLoading();
    // The dialog can be destroyed while the request is pending. The guard lives in the coroutine
    // and not in the dialog, so it can still be tested afterwards, and that test has to come
    // before any member is used.
    QPointer guard(this);
    // Held in a named task before it is awaited, the form StockChartHandOver::openKLineChart uses
    // because of how g++ 12 treats temporaries in a co_await expression.
    QCoro::Task<ApiResult<QList<QJsonObject>>> asking = m_api.getKLineData(m_position.stockCode, rowLimit);
    const ApiResult<QList<QJsonObject>> rows = co_await std::move(asking);
    if (!guard)
        co_return;
    if (!rows) {
        m_state->showError(QStringLiteral("加载失败: ") + rows.error().printed());
        co_return;
    }
    // A request that succeeds can still end as empty: rows whose close is not a number yield no
    // values.
    QList<double> values = FundNavChartGeometry::navValues(*rows);
    if (values.isEmpty()) {
        m_state->showEmpty();
        co_return;
    }
    m_state->setContent(new FundNavLineChart(std::move(values)));
    m_state->showContent();
}
