/*
 * Lays out and paints a run of cards from texts that are cut once in the constructor and do not
 * change afterwards. placedAt breaks the texts into lines for a width and stacks the cards;
 * heightForWidth, cardRect and paintEvent all read its result, so the height given to the layout
 * matches what is painted. Results are kept per width and depend on the font as well, so a font
 * change has to discard them.
 */
#include "features/condition/presentation/widgets/condition_indicator_cards.h"

#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/clamped_label.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kIndicatorCardPaddingX = 16;
constexpr int kIndicatorCardPaddingY = 12;
constexpr int kIndicatorIconSize = 20;
constexpr int kIndicatorIconGap = 12;
constexpr qreal kIndicatorCardRadius = 8;
// A text cut as a peer's is never longer than a character a line.
constexpr int kIndicatorMaxLines = int(PeerText::maxLength);
// A card as wide as its text on one line, up to a line a person reads.
constexpr int kIndicatorPreferredTextWidth = 400;

constexpr int kIndicatorTextLeft = kIndicatorCardPaddingX + kIndicatorIconSize + kIndicatorIconGap;

int textWidthOf(int cardWidth)
{
    // A card 400 wide leaves 400 - 48 - 16 = 336 for text. The floor of 1 keeps a very narrow card
    // from passing a zero or negative width to the line breaking.
    return std::max(1, cardWidth - kIndicatorTextLeft - kIndicatorCardPaddingX);
}

} // namespace

ConditionIndicatorCards::ConditionIndicatorCards(PageIcons::Shape shape, const QStringList &texts,
                                                 QWidget *parent)
    : QWidget(parent), m_icon(PageIcons::pixmap(shape, AppTheme::accent(), kIndicatorIconSize))
{
    setObjectName(QStringLiteral("indicatorCards"));
    setFont(AppTheme::font(AppTheme::TextStyle::Body));
    m_texts.reserve(texts.size());
    for (const QString &text : texts)
        m_texts.append(PeerText::bounded(text));
    // The texts are only painted, with no child labels for assistive tools to read, so they are
    // offered here, one to a line.
    setAccessibleName(m_texts.join(u'\n'));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ConditionIndicatorCards::cardHeight(const QStringList &lines) const
{
    // An empty text still counts as one line, and the icon sets the least height. With a line
    // spacing of 18, one line gives max(20, 18) + 24 = 44 and three give 54 + 24 = 78.
    const int textHeight = int(std::max<qsizetype>(1, lines.size())) * fontMetrics().lineSpacing();
    return std::max(kIndicatorIconSize, textHeight) + 2 * kIndicatorCardPaddingY;
}

// The reference points into m_placed, and a later call with another width may remove or move that
// entry, so use it up before asking for a different width. Callers here take one width at a time.
const ConditionIndicatorCards::Placed &ConditionIndicatorCards::placedAt(int width) const
{
    for (const Placed &kept : m_placed) {
        if (kept.width == width)
            return kept;
    }
    // The list is full, so the layout made longest ago goes. A hit does not move its entry to the
    // front; the order is that of making, not of use.
    if (m_placed.size() == keptWidths)
        m_placed.removeLast();
    Placed placed{width, {}, {}, 0};
    int top = 0;
    for (const QString &text : m_texts) {
        // The gap goes before each card but the first, so the run has none at its end: two cards
        // of 44 lie at 0 and 52 and the height is 96. A run without texts has height 0.
        if (!placed.tops.isEmpty())
            top += gap;
        placed.tops.append(top);
        placed.lines.append(ClampedLabel::lines(text, font(), kIndicatorMaxLines, textWidthOf(width)));
        top += cardHeight(placed.lines.constLast());
    }
    placed.height = top;
    m_placed.prepend(std::move(placed));
    return m_placed.constFirst();
}

// The index must be from 0 to count() - 1, as it is used unchecked on the lists.
QRect ConditionIndicatorCards::cardRect(qsizetype index) const
{
    const Placed &placed = placedAt(width());
    return {0, placed.tops.at(index), width(), cardHeight(placed.lines.at(index))};
}

int ConditionIndicatorCards::heightForWidth(int width) const
{
    return placedAt(width).height;
}

QSize ConditionIndicatorCards::sizeHint() const
{
    int widest = 0;
    for (const QString &text : m_texts)
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    // A widest text of 250 asks for 48 + 250 + 16 = 314; longer texts stop at 48 + 400 + 16 = 464
    // and wrap, and the height returned is the one for that width.
    const int width = kIndicatorTextLeft + std::min(widest, kIndicatorPreferredTextWidth) + kIndicatorCardPaddingX;
    return {width, heightForWidth(width)};
}

QSize ConditionIndicatorCards::minimumSizeHint() const
{
    const int width = kIndicatorTextLeft + 2 * fontMetrics().horizontalAdvance(QStringLiteral("…"))
                      + kIndicatorCardPaddingX;
    return {width, kIndicatorIconSize + 2 * kIndicatorCardPaddingY};
}

void ConditionIndicatorCards::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // The kept lines were broken with the old font's measures. They go before updateGeometry, so
    // that the layout's next question about height is answered with the new font.
    m_placed.clear();
    updateGeometry();
}

// Only the cards the paint reaches are drawn.
void ConditionIndicatorCards::paintEvent(QPaintEvent *event)
{
    const Placed &placed = placedAt(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const int lineSpacing = fontMetrics().lineSpacing();
    const int textWidth = textWidthOf(width());
    const QRect exposed = event->rect();
    // Tops ascend, so a binary search finds the first card starting below the exposed top, and the
    // one before it may still reach into the area. With tops 0, 52 and 104 and an exposed top of
    // 60 it finds index 2 and painting starts at 1. The lower bound of 0 covers an empty run,
    // where the subtraction gives -1.
    const auto first = std::upper_bound(placed.tops.cbegin(), placed.tops.cend(), exposed.top());
    for (qsizetype index = std::max<qsizetype>(0, first - placed.tops.cbegin() - 1); index < count(); ++index) {
        const int top = placed.tops.at(index);
        if (top > exposed.bottom())
            break;
        const QRect card(0, top, width(), cardHeight(placed.lines.at(index)));
        // Set again for each card, because the text of the card before left its own pen, which
        // would outline this one.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::surface());
        painter.drawRoundedRect(QRectF(card), kIndicatorCardRadius, kIndicatorCardRadius);
        painter.drawPixmap(kIndicatorCardPaddingX, top + kIndicatorCardPaddingY, m_icon);
        painter.setPen(palette().color(QPalette::WindowText));
        int y = top + kIndicatorCardPaddingY;
        for (const QString &line : placed.lines.at(index)) {
            painter.drawText(QRect(kIndicatorTextLeft, y, textWidth, lineSpacing), Qt::AlignLeft | Qt::AlignVCenter,
                             line);
            y += lineSpacing;
        }
    }
}
