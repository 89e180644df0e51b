/*
 * Paints one account tab from its text and m_selected. The text is measured in the weight it will
 * be drawn in, scaled down about the tab's centre if it is too wide, and underlined to its drawn
 * width when selected.
 */
#include "presentation/mobile/widgets/mobile_account_tab.h"

#include "shared/theme/app_theme.h"

#include <QKeySequence>
#include <QPainter>

#include <algorithm>

namespace {
constexpr qreal kUnderline = 2.5;
constexpr int kPadding = 4;
} // namespace

MobileAccountTab::MobileAccountTab(const QString &label, bool selected, QWidget *parent)
    : QAbstractButton(parent), m_selected(selected)
{
    setText(label);
    // The tab paints its text as it stands; an "&" in an account's name is no mark of an Alt shortcut.
    setShortcut(QKeySequence());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void MobileAccountTab::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // The weight and colour are chosen in paintEvent(), so a repaint is all that a change needs.
    update();
}

QSize MobileAccountTab::sizeHint() const
{
    return {74, 44};
}

void MobileAccountTab::paintEvent(QPaintEvent *)
{
    QFont font = AppTheme::font(AppTheme::TextStyle::BodySmall);
    // Set before measuring, because bold text is wider and the scale depends on the width.
    font.setWeight(m_selected ? QFont::Bold : QFont::Medium);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(text());
    const qreal room = std::max<qreal>(0, width() - 2 * kPadding);
    // Shrunk, never grown, so that a long name still fits a narrow tab.
    const qreal scale = textWidth > room && textWidth > 0 ? room / textWidth : 1.0;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_selected ? AppTheme::compactAccent() : AppTheme::compactInactive();
    const QPointF centre = QRectF(rect()).center();
    painter.save();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(color);
    // The origin now lies at the tab's centre, so a box centred on 0 shrinks evenly. A tab 74 wide
    // has room for 66; text of 88 is scaled by 0.75.
    const QRectF box(-textWidth / 2, -metrics.height() / 2, textWidth, metrics.height());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
    painter.restore();
    if (!m_selected)
        return;
    // Drawn after restore(), in unscaled coordinates, so the underline keeps its thickness however
    // far the text shrank.
    const qreal lineWidth = std::min(textWidth * scale, room);
    const QRectF line(centre.x() - lineWidth / 2, height() - kUnderline - 4, lineWidth, kUnderline);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(line, kUnderline / 2, kUnderline / 2);
}
