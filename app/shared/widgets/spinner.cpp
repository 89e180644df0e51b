/*
 * Draws a three-quarter arc that a timer turns 12 degrees about every 30 ms, so a full turn takes
 * some 0.9 seconds.
 */
#include "shared/widgets/spinner.h"

#include <QPainter>
#include <QTimerEvent>

Spinner::Spinner(QWidget *parent, int diameter)
    : QWidget(parent), m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
}

QSize Spinner::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 3.5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Half of the 3.5 wide pen, 1.75, falls outside the ring; the inset of 3 keeps it within the
    // widget.
    const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
    // Angles are in sixteenths of a degree and grow counter-clockwise, so the minus turns the arc
    // clockwise.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

void Spinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return;
    m_angle = (m_angle + 12) % 360;
    update();
}

// Spin only while visible, so a hidden page costs nothing.
void Spinner::showEvent(QShowEvent *)
{
    // A second timer would overwrite the first one's id, and hideEvent could no longer stop it.
    if (!m_timerId)
        m_timerId = startTimer(30);
}

void Spinner::hideEvent(QHideEvent *)
{
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = 0;
}
