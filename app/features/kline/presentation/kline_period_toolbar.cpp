/*
 * Lays out the chart's count, period name, key help, refresh button and period chips, and turns
 * clicks into signals. A click changes nothing here: the owner reacts to periodChosen or
 * refreshClicked and passes the outcome back through setState(), which is the one place that
 * updates the texts, the chip colours and the refresh page. The stored period and refreshing flag
 * are also what the click handlers test before they emit.
 */
#include "features/kline/presentation/kline_period_toolbar.h"

#include "shared/theme/app_theme.h"
#include "features/kline/presentation/kline_icons.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>

namespace {

// The order must match the numeric values of KLinePeriod, 0 to 2: the constructor fills m_chips by
// position in this array, while chip() indexes it by the enum value.
constexpr KLinePeriod kPeriods[] = {KLinePeriod::Day, KLinePeriod::Week, KLinePeriod::Month};

QString periodChipStyle(bool chosen)
{
    const QColor ground = chosen ? AppTheme::kLine(AppTheme::KLine::PeriodChosen) : AppTheme::subtleBackground();
    const QColor text = chosen ? AppTheme::onAccent() : AppTheme::textColor(AppTheme::TextStyle::Body);
    // The two css strings go in through one arg() call, which fills %1 and %2 in a single pass;
    // the pixel size then takes %3.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                          " padding: 3px 10px; font-size: %3px; }")
        .arg(AppTheme::css(ground), AppTheme::css(text))
        .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption));
}

} // namespace

KLinePeriodToolbar::KLinePeriodToolbar(QWidget *parent)
    : QWidget(parent),
      m_count(TextLabel::sized(QString(), AppTheme::TextStyle::Caption,
                               AppTheme::textColor(AppTheme::TextStyle::Body))),
      m_periodName(TextLabel::sized(QString(), AppTheme::TextStyle::Caption,
                                    AppTheme::kLine(AppTheme::KLine::PeriodChosen), nullptr, true)),
      m_refresh(new QPushButton),
      m_refreshPages(new QStackedLayout)
{
    setObjectName(QStringLiteral("klinePeriodToolbar"));
    setFixedHeight(height);
    m_count->setObjectName(QStringLiteral("candleCountText"));
    QLabel *help = TextLabel::sized(
        QStringLiteral("快捷键: ←/→ 移动5根  Shift+←/→ 翻页  Home 最早  End 最新  鼠标左键按住拖动 平移"),
        AppTheme::TextStyle::Footnote, AppTheme::secondaryText());
    help->setObjectName(QStringLiteral("keyHelpText"));

    m_refresh->setObjectName(QStringLiteral("klineRefreshButton"));
    m_refresh->setIcon(KLineIcons::icon(KLineIcons::Shape::Refresh, AppTheme::secondaryText(), 16));
    m_refresh->setToolTip(QStringLiteral("刷新"));
    m_refresh->setFlat(true);
    m_refresh->setFocusPolicy(Qt::NoFocus);
    m_refresh->setCursor(Qt::PointingHandCursor);
    // The flag is read at click time, so a click delivered while a refresh runs emits nothing.
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        if (!m_refreshing)
            emit refreshClicked();
    });
    auto *refreshBox = new QWidget;
    refreshBox->setFixedSize(28, 28);
    refreshBox->setLayout(m_refreshPages);
    // The order of adding sets the page index that setState() selects: the button is page 0, the
    // spinner page 1. Both sit in a fixed 28 x 28 box, so the switch does not shift the chips.
    m_refreshPages->addWidget(m_refresh);
    auto *spinner = new Spinner(nullptr, 14);
    spinner->setObjectName(QStringLiteral("klineRefreshSpinner"));
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_refreshPages->addWidget(spinnerBox);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(8);
    layout->addWidget(m_count);
    m_periodName->setObjectName(QStringLiteral("periodNameText"));
    layout->addWidget(m_periodName);
    layout->addSpacing(12);
    layout->addWidget(help);
    layout->addStretch();
    layout->addWidget(refreshBox);
    for (int i = 0; i < 3; ++i) {
        const KLinePeriod period = kPeriods[i];
        auto *button = new QPushButton(kLinePeriodName(period));
        button->setObjectName(QStringLiteral("periodChip%1").arg(i));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        // A click on the shown period is dropped. The chip is not recoloured here, so the old one
        // stays highlighted until the owner calls setState().
        connect(button, &QPushButton::clicked, this, [this, period] {
            if (period != m_period)
                emit periodChosen(period);
        });
        m_chips[i] = button;
        layout->addWidget(button);
    }
    // Must come last, since it restyles all three chips and selects a refresh page, which have to
    // exist by then.
    setState(0, KLinePeriod::Day, false);
}

QPushButton *KLinePeriodToolbar::chip(KLinePeriod period) const
{
    return m_chips[int(period)];
}

void KLinePeriodToolbar::setState(int candleCount, KLinePeriod period, bool refreshing)
{
    m_period = period;
    m_refreshing = refreshing;
    m_count->setText(QStringLiteral("共 %1 根").arg(candleCount));
    m_periodName->setText(kLinePeriodName(period));
    m_refreshPages->setCurrentIndex(refreshing ? 1 : 0);
    for (KLinePeriod each : kPeriods)
        chip(each)->setStyleSheet(periodChipStyle(each == period));
}
