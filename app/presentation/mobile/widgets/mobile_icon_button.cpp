/*
 * Paints a fixed-size round button whose ground and icon colours depend on m_active, which is set
 * once at construction.
 */
#include "presentation/mobile/widgets/mobile_icon_button.h"

#include "shared/theme/app_theme.h"

#include <QPainter>

namespace {
constexpr int kDiameter = 28;
constexpr int kIconSize = 16;
} // namespace

MobileIconButton::MobileIconButton(MobileIcons::Shape shape, bool active, QWidget *parent)
    : QAbstractButton(parent), m_shape(shape), m_active(active)
{
    setFixedSize(kDiameter, kDiameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize MobileIconButton::sizeHint() const
{
    return {kDiameter, kDiameter};
}

void MobileIconButton::paintEvent(QPaintEvent *)
{
    QColor ground = AppTheme::compactAccentBackground();
    QColor ink = AppTheme::compactIcon();
    if (m_active) {
        ground = AppTheme::compactAccent();
        // The active ground is the accent colour at 15 percent, so whatever lies behind the button
        // shows through, while the icon keeps the full accent.
        ground.setAlphaF(0.15f);
        ink = AppTheme::compactAccent();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawEllipse(rect());
    // Centres the icon: (28 - 16) / 2 leaves 6 on each side.
    const int offset = (kDiameter - kIconSize) / 2;
    painter.drawPixmap(offset, offset, MobileIcons::pixmap(m_shape, ink, kIconSize));
}
