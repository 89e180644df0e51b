/*
 * Draws one thumb for two scroll bars and turns pointer positions into values for both. It stores
 * no position of its own: the bars hold the state, painting derives the thumb from them, and
 * scrubbing sets them, after which their change signals cause the repaint. A bar whose area is
 * hidden is skipped in both directions.
 */
#include "features/dashboard/presentation/overview/overview_scrubber.h"

#include "shared/theme/app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

OverviewScrubber::OverviewScrubber(QScrollBar *table, QScrollBar *cards,
                                   std::function<bool(const QScrollBar *)> hasPosition, QWidget *parent)
    : QWidget(parent), m_table(table), m_cards(cards), m_hasPosition(std::move(hasPosition))
{
    setObjectName(QStringLiteral("overviewScrubber"));
    setFixedHeight(trackHeight + 6);
    setCursor(Qt::PointingHandCursor);
    for (QScrollBar *bar : {table, cards}) {
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        connect(bar, &QScrollBar::rangeChanged, this, qOverload<>(&QWidget::update));
    }
}

bool OverviewScrubber::hasPosition(const QScrollBar *bar) const
{
    // A QPointer becomes null when its bar is destroyed, so the null test must come before the
    // callback.
    return bar && m_hasPosition(bar);
}

QRect OverviewScrubber::trackRect() const
{
    return QRect(inset, 3, std::max(0, width() - 2 * inset), trackHeight);
}

std::optional<QRect> OverviewScrubber::thumbRect() const
{
    int extent = 0;
    int viewport = 0;
    for (const QScrollBar *bar : {m_table.data(), m_cards.data()}) {
        if (!hasPosition(bar))
            continue;
        extent = std::max(extent, bar->maximum());
        viewport = std::max(viewport, bar->pageStep());
    }
    const QRect track = trackRect();
    if (extent <= 0 || viewport <= 0 || track.width() <= 0)
        return std::nullopt;
    // With maximum 600 and page step 200 the share is 200 / 800 = 0.25, a thumb of 100 on a 400
    // pixel track.
    const qreal share = qreal(viewport) / (extent + viewport);
    // The lower bound shrinks with a track narrower than minThumbWidth, because clamp requires it
    // not to exceed the upper one.
    const int thumbWidth
        = std::clamp(int(track.width() * share), std::min(minThumbWidth, track.width()), track.width());
    // A table that is hidden or cannot scroll leaves the thumb at the left, even if the cards have
    // moved.
    qreal fraction = 0;
    if (hasPosition(m_table) && m_table->maximum() > 0)
        fraction = std::clamp(qreal(m_table->value()) / m_table->maximum(), 0.0, 1.0);
    const int left = track.left() + int((track.width() - thumbWidth) * fraction);
    return QRect(left, track.top(), thumbWidth, track.height());
}

void OverviewScrubber::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::blueGreyBorder());
    painter.drawRoundedRect(trackRect(), trackHeight / 2.0, trackHeight / 2.0);
    if (const std::optional<QRect> thumb = thumbRect()) {
        painter.setBrush(AppTheme::accent());
        painter.drawRoundedRect(*thumb, trackHeight / 2.0, trackHeight / 2.0);
    }
}

void OverviewScrubber::mousePressEvent(QMouseEvent *event)
{
    scrubTo(event->position().x());
}

void OverviewScrubber::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton))
        scrubTo(event->position().x());
}

void OverviewScrubber::scrubTo(qreal x)
{
    const QRect track = trackRect();
    if (track.width() <= 0)
        return;
    // The pointer's place counts, not the thumb's: x = 108 on a 400 pixel track starting at 8
    // gives 0.25, and a bar with maximum 600 goes to 150.
    const qreal fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
    for (QScrollBar *bar : {m_table.data(), m_cards.data()}) {
        if (hasPosition(bar))
            bar->setValue(qRound(fraction * bar->maximum()));
    }
}
