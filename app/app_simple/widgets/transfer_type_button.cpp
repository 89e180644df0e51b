/*
 * Paints a selector button whose look follows one number, an emphasis between 0 and 1.
 * setSelected() moves that number, at once or through the fade animation, and each step asks for a
 * repaint, where paintEvent() derives the tint, text and bar from it. A click does not change the
 * selection here; that takes a call of setSelected().
 */
#include "app_simple/widgets/transfer_type_button.h"

#include "shared/theme/app_theme.h"

#include <QPainter>

namespace {

constexpr int kButtonHeight = 48;
constexpr int kBarWidth = 24;
constexpr int kBarHeight = 3;
constexpr qreal kTintAlpha = 0.1;

// Linear per channel: amount 0 gives `from`, 1 gives `to`. Alpha is not mixed, the result is
// opaque.
QColor blend(const QColor &from, const QColor &to, qreal amount)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * amount,
                            from.greenF() + (to.greenF() - from.greenF()) * amount,
                            from.blueF() + (to.blueF() - from.blueF()) * amount);
}

} // namespace

TransferTypeButton::TransferTypeButton(int fundType, const QString &label, const QColor &accent,
                                       QWidget *parent)
    : QAbstractButton(parent), m_fundType(fundType), m_accent(accent)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    m_fade.setDuration(fadeMsecs);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_emphasis = value.toReal();
        update();
    });
}

void TransferTypeButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // A fade still running would go on overwriting m_emphasis after the direct assignment below.
    m_fade.stop();
    if (!isVisible()) {
        m_emphasis = selected ? 1.0 : 0.0;
        update();
        return;
    }
    // Starting from the value reached so far, say 0.4 when reversed in mid-fade, avoids a jump.
    m_fade.setStartValue(m_emphasis);
    m_fade.setEndValue(selected ? 1.0 : 0.0);
    m_fade.start();
}

QSize TransferTypeButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 32, kButtonHeight};
}

void TransferTypeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_accent;
    tint.setAlphaF(kTintAlpha * m_emphasis);
    painter.fillRect(rect(), tint);

    QFont font = AppTheme::font(AppTheme::TextStyle::BodyLarge);
    // The weight has no in-between here, so it switches halfway through the fade.
    font.setWeight(m_emphasis > 0.5 ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(blend(AppTheme::secondaryText(), m_accent, m_emphasis));
    painter.drawText(rect().adjusted(0, 0, 0, -kBarHeight), Qt::AlignCenter, text());

    QColor bar = m_accent;
    bar.setAlphaF(m_emphasis);
    // At a height of 48 the bar's top is at 48 - 3 - 4 = 41, leaving 4 pixels below it.
    const QRectF barRect((width() - kBarWidth) / 2.0, height() - kBarHeight - 4, kBarWidth, kBarHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    painter.drawRoundedRect(barRect, 1.5, 1.5);
}
