/*
 * Paints one selectable card by hand: a frame, a line with icon, label and check mark, and a
 * description under it. sizeHint() and paintEvent() compute the same layout from the constants
 * below and the theme's fonts, so a change to one must be made in the other. A click does not
 * select the card; the owner does that through setSelected(), which asks for a repaint.
 */
#include "features/account/presentation/widgets/account_type_card.h"

#include "shared/theme/app_theme.h"
#include "features/account/presentation/widgets/account_icons.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int padding = 10;
// The pixmap is drawn unscaled, so the icon given to the constructor must have this extent;
// AccountTypeSelector asks for 20.
constexpr int iconExtent = 20;
constexpr int checkSize = 16;

} // namespace

AccountTypeCard::AccountTypeCard(int code, const QPixmap &icon, const QString &label, const QString &description,
                                 QWidget *parent)
    : QAbstractButton(parent), m_code(code), m_icon(icon), m_label(label), m_description(description)
{
    setObjectName(QStringLiteral("account-type-%1").arg(code));
    setCursor(Qt::PointingHandCursor);
    setToolTip(description);
    setAccessibleName(label);
    // Cards share the width of their line, while the height stays that of sizeHint().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AccountTypeCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize AccountTypeCard::sizeHint() const
{
    const QFontMetrics label(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    const QFontMetrics caption(AppTheme::font(AppTheme::TextStyle::Caption));
    // With a label 19 high and a caption 16 high this is 20 + 20 + 4 + 16 = 60, the icon being
    // taller than the label.
    return QSize(160, padding * 2 + std::max(iconExtent, label.height()) + 4 + caption.height());
}

QSize AccountTypeCard::minimumSizeHint() const
{
    // The width may shrink far below the hint because both texts are elided; the height may not.
    return QSize(60, sizeHint().height());
}

void AccountTypeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on the outline, so the 2 pixel border of a selected card needs one pixel
    // outside it to avoid being cut off.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor border = m_selected ? AppTheme::accent() : AppTheme::divider();
    painter.setPen(QPen(border, m_selected ? 2 : 1));
    painter.setBrush(m_selected ? AppTheme::hoverBackground() : AppTheme::surface());
    painter.drawRoundedRect(frame, 8, 8);
    // Set after the frame is drawn, so a disabled card fades its content and keeps its frame at
    // full strength.
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QFont labelFont = AppTheme::font(AppTheme::TextStyle::BodyStrong);
    const QFontMetrics labelMetrics(labelFont);
    const int lineHeight = std::max(iconExtent, labelMetrics.height());
    const int top = padding;
    painter.drawPixmap(padding, top + (lineHeight - iconExtent) / 2, m_icon);
    const int textLeft = padding + iconExtent + 6;
    // In a selected card 200 wide the label starts at 36 and gets 200 - 36 - 10 - 20 = 134 pixels.
    // It ends at 170, four before the check mark at 174; unselected it gets 154.
    const int checkRoom = m_selected ? checkSize + 4 : 0;
    painter.setFont(labelFont);
    painter.setPen(m_selected ? AppTheme::accent() : AppTheme::textColor(AppTheme::TextStyle::Body));
    const QRect labelRect(textLeft, top, width() - textLeft - padding - checkRoom, lineHeight);
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                     labelMetrics.elidedText(m_label, Qt::ElideRight, labelRect.width()));
    if (m_selected) {
        painter.drawPixmap(width() - padding - checkSize, top + (lineHeight - checkSize) / 2,
                           AccountIcons::pixmap(AccountIcons::Shape::CheckCircle, AppTheme::accent(), checkSize));
    }

    const QFont captionFont = AppTheme::font(AppTheme::TextStyle::Caption);
    const QFontMetrics captionMetrics(captionFont);
    painter.setFont(captionFont);
    painter.setPen(AppTheme::secondaryText());
    // The gap of 4 is the one counted in sizeHint(). A description too long for the card is cut
    // with an ellipsis and can be read in full in the tooltip.
    const QRect descriptionRect(padding, top + lineHeight + 4, width() - 2 * padding, captionMetrics.height());
    painter.drawText(descriptionRect, Qt::AlignVCenter | Qt::AlignLeft,
                     captionMetrics.elidedText(m_description, Qt::ElideRight, descriptionRect.width()));
}
