/*
 * Connects a chart loader, the compact chart state and the chart area into one card. The loader's
 * dataChanged signal brings daily rows into m_state, and its stateChanged signal picks the
 * loading, failed, empty or chart view. The period chips change m_state alone and ask the loader
 * for nothing. The chart area refers to the same m_state and reads it at each paint, so a change
 * here has to be followed by an update of the area.
 */
#include "features/kline/presentation/mobile/mobile_kline_chart.h"

#include "shared/theme/app_theme.h"
#include "features/kline/data/kline_chart_loader.h"
#include "features/kline/domain/position_figures.h"
#include "features/kline/presentation/kline_icons.h"
#include "features/kline/presentation/mobile/mobile_kline_chart_area.h"
#include "shared/compact/md.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStateHeight = 280;
// buildHeader() stores the chips by position in this list, while showLoadState() finds them by
// int(period). The order here must therefore agree with the enum's values, and these must fit the
// three places of m_chips.
constexpr KLinePeriod kMobilePeriods[] = {KLinePeriod::Day, KLinePeriod::Week, KLinePeriod::Month};

QWidget *statePage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    return page;
}

QString mobileChipStyle(bool chosen)
{
    const QColor ground = chosen ? AppTheme::compactAccent() : AppTheme::subtleBackground();
    const QColor text = chosen ? AppTheme::onAccent() : AppTheme::textColor(AppTheme::TextStyle::Body);
    // The two colours are filled in by one arg() call and the font size by a second, since the
    // multiple-argument form takes strings only.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                          " padding: 2px 10px; font-size: %3px; }")
        .arg(AppTheme::css(ground), AppTheme::css(text))
        .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption));
}

} // namespace

MobileKLineChart::MobileKLineChart(QString chartCode, QWidget *parent)
    : QWidget(parent),
      m_code(std::move(chartCode)),
      m_loader(new KLineChartLoader({.stockCode = m_code,
                                     .stockName = QString(),
                                     .accountId = 0,
                                     .handedTrades = std::nullopt,
                                     .withTrades = false,
                                     .updateRule = KLineRowSource::UpdateRule::TakeLongerOrNewer},
                                    this)),
      m_area(new MobileKLineChartArea(m_state, PositionFigures::isFund(m_code)))
{
    setObjectName(QStringLiteral("mobileKLineChart"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#mobileKLineChart { background: %1; border-radius: 16px; }")
                      .arg(AppTheme::css(AppTheme::surface())));
    // A widget can hold a single graphics effect, so only the first shadow of the list is used.
    const QList<BoxShadow> shadows = MD::shadow();
    if (!shadows.isEmpty()) {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(shadows.first().blurRadius);
        shadow->setOffset(shadows.first().offset);
        shadow->setColor(shadows.first().color);
        setGraphicsEffect(shadow);
    }

    m_body = new LoadStateView(m_area);
    // The card keeps its height whatever it shows.
    m_body->setMinimumHeight(kStateHeight);
    QWidget *loadingPage = statePage(QStringLiteral("mobileKLineLoading"));
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(new Spinner(nullptr, 28), 0, Qt::AlignCenter);
    m_body->setLoadingView(loadingPage);
    QWidget *emptyPage = statePage(QStringLiteral("mobileKLineEmpty"));
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addWidget(TextLabel::sized(QStringLiteral("暂无K线数据"), AppTheme::TextStyle::BodySmall,
                                            AppTheme::secondaryText()),
                           0, Qt::AlignCenter);
    m_body->setEmptyView(emptyPage);
    m_body->setErrorIcon(KLineIcons::pixmap(KLineIcons::Shape::Error, AppTheme::errorRed(), 32));
    m_body->setErrorInk(AppTheme::secondaryText());
    // A retry goes straight to the loader, and the card follows through the loader's signals.
    m_body->setRetry(QStringLiteral("重试"), [this] { m_loader->retry(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(buildHeader());
    layout->addWidget(m_body);

    // Connected before load(), so that whatever the loader reports while that call runs already
    // reaches the card.
    connect(m_loader, &KLineChartLoader::stateChanged, this, &MobileKLineChart::showLoadState);
    connect(m_loader, &KLineChartLoader::dataChanged, this, &MobileKLineChart::takeRows);
    // Gives the count its first text and the chips their first colours. It needs m_body, m_count
    // and m_chips, so it has to come after buildHeader().
    showLoadState();
    m_loader->load();
}

// The chart area holds on to m_state, which dies before the children do.
MobileKLineChart::~MobileKLineChart()
{
    // A deleted child removes itself from its parent, so the base class does not delete either of
    // them a second time.
    delete m_area;
    delete m_loader;
}

void MobileKLineChart::setRetryDelay(std::chrono::milliseconds delay)
{
    m_loader->setRetryDelay(delay);
}

QWidget *MobileKLineChart::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(TextLabel::sized(QStringLiteral("K线图"), AppTheme::TextStyle::BodyMedium,
                                       AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true));
    m_count = TextLabel::sized(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    m_count->setObjectName(QStringLiteral("mobileCandleCount"));
    layout->addWidget(m_count);
    layout->addStretch();
    for (int i = 0; i < 3; ++i) {
        const KLinePeriod period = kMobilePeriods[i];
        auto *chip = new QPushButton(kLinePeriodName(period));
        chip->setObjectName(QStringLiteral("mobilePeriodChip%1").arg(i));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::NoFocus);
        // The period is captured by value, because the loop variable is gone by the time a chip is
        // clicked.
        connect(chip, &QPushButton::clicked, this, [this, period] { switchPeriod(period); });
        m_chips[i] = chip;
        layout->addWidget(chip);
    }
    return header;
}

void MobileKLineChart::showLoadState()
{
    // The order of the tests is the order of precedence: loading hides an earlier error, and an
    // error hides rows that are already there. The empty view is left for a loader that is neither
    // loading nor failed. The loader's own error text only decides the case; the card shows a
    // fixed message.
    if (m_loader->isLoading())
        m_body->showLoading();
    else if (!m_loader->errorText().isEmpty())
        m_body->showError(QStringLiteral("K线加载失败"));
    else if (m_state.size() == 0)
        m_body->showEmpty();
    else
        m_body->showContent();
    // The count and the chips are refreshed in every case, so the header also agrees with m_state
    // while the chart is not shown.
    m_count->setText(QStringLiteral("共%1根").arg(m_state.size()));
    for (KLinePeriod period : kMobilePeriods)
        m_chips[int(period)]->setStyleSheet(mobileChipStyle(period == m_state.period()));
}

void MobileKLineChart::takeRows()
{
    // The state takes the rows first, because showLoadState() chooses between the empty view and
    // the chart by m_state.size().
    m_state.setDaily(m_loader->daily());
    showLoadState();
    m_area->update();
}

void MobileKLineChart::switchPeriod(KLinePeriod period)
{
    // A click on the chip already chosen leaves the state untouched.
    if (period == m_state.period())
        return;
    m_state.setPeriod(period);
    showLoadState();
    m_area->update();
}
