/*
 * Builds a page with an app bar above a scrolled k-line chart for one holding. The code and market
 * are turned into two different strings: klineCode() gives the key under which the chart loads its
 * rows, marketLabel() the text a reader sees in the bar. The chart is created in the constructor
 * and handles its own loading; the page itself only reacts to the back button.
 */
#include "features/kline/presentation/mobile/mobile_holding_kline_page.h"

#include "shared/theme/app_theme.h"
#include "features/kline/presentation/mobile/mobile_kline_chart.h"
#include "shared/widgets/elided_label.h"
#include "shared/compact/mobile_icons.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Also used as the empty space at the right end of the bar, so both change together.
constexpr int kBackButton = 40;

} // namespace

MobileHoldingKLinePage::MobileHoldingKLinePage(QString code, QString name, QString market, QWidget *parent)
    : QWidget(parent), m_code(std::move(code)), m_name(std::move(name)), m_market(std::move(market))
{
    setObjectName(QStringLiteral("mobileHoldingKLinePage"));
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(12, 12, 12, 12);
    contentLayout->addWidget(new MobileKLineChart(klineCode(m_code, m_market)));
    // Keeps the chart card at the top when the page is taller than the card.
    contentLayout->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());
    layout->addWidget(scroll, 1);
}

// The market is compared without regard to case, so "hk" with "00700" gives "hk_00700". Any other
// market, including an empty one, leaves the code without a prefix.
QString MobileHoldingKLinePage::klineCode(const QString &code, const QString &market)
{
    const QString upper = market.toUpper();
    if (upper == QLatin1String("HK"))
        return QStringLiteral("hk_") + code;
    if (upper == QLatin1String("US"))
        return QStringLiteral("us_") + code;
    return code;
}

QString MobileHoldingKLinePage::marketLabel(const QString &code, const QString &market)
{
    const QString upper = market.toUpper();
    // The label uses the upper-case market, so "us" with "AAPL" reads "US AAPL" however the market
    // was written.
    if (upper == QLatin1String("HK") || upper == QLatin1String("US"))
        return upper + QLatin1Char(' ') + code;
    return code;
}

QWidget *MobileHoldingKLinePage::buildAppBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("holdingKLineAppBar"));
    // A plain QWidget paints a style sheet background only with this attribute. The rule names the
    // bar's object name, so the two must stay the same, and the child widgets do not take over the
    // background.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#holdingKLineAppBar { background: %1; }").arg(AppTheme::css(AppTheme::compactAccent())));
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("holdingKLineBack"));
    back->setIcon(MobileIcons::icon(MobileIcons::Shape::ArrowBack, AppTheme::onAccent(), 20));
    back->setFixedSize(kBackButton, kBackButton);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    // The navigator is looked up at the click, because the page has not necessarily been placed in
    // one while it is being built. Without a navigator the click does nothing.
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });

    auto *name = new ElidedLabel(m_name);
    name->setObjectName(QStringLiteral("holdingKLineName"));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: %2px;")
                            .arg(AppTheme::css(AppTheme::onAccent()))
                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::Subtitle)));
    QLabel *label = TextLabel::sized(marketLabel(m_code, m_market), AppTheme::TextStyle::Footnote,
                                     AppTheme::onAccent());
    label->setObjectName(QStringLiteral("holdingKLineMarket"));
    label->setAlignment(Qt::AlignCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(name);
    titles->addWidget(label);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->addWidget(back);
    layout->addLayout(titles, 1);
    // Balances the back button on the left, so the centred titles stand in the middle of the bar
    // and not to the right of it.
    layout->addSpacing(kBackButton);
    return bar;
}
