/*
 * Lays out and paints the rows of the note lists directly on the view, choosing the layout by the
 * row's kind. The view asks sizeHint() for a height, which is a body height, measured or taken
 * from the model's cache, plus the gaps around it; paint(), clickArea() and pinArea() then cut the
 * same gaps off the rectangle they are given. Measuring and drawing are separate code over shared
 * constants and metrics, so a change to a kind's layout has to be made both in bodyHeight() and in
 * its paint method. Fonts, line heights and icons are made once in the constructor, and tag widths
 * are remembered as they are met.
 */
#include "features/notebook/presentation/widgets/note_row_delegate.h"

#include "shared/theme/app_theme.h"
#include "features/notebook/presentation/widgets/note_list_model.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/widgets/clamped_label.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <cmath>

namespace {

using Kind = NoteListRow::Kind;

// The list's margins and the gap between cards.
constexpr int kSide = 12;
constexpr int kListTop = 8;
constexpr int kListBottom = 12;
constexpr int kCardGap = 8;
constexpr int kBorder = 1;
constexpr int kCardRadius = 8;
// Inside a card: the text column's gaps, the recent card's date block and pin.
constexpr int kLineGap = 4;
constexpr int kDateBlockWidth = 50;
constexpr int kColumnGap = 8;
constexpr int kPinBox = 21;
constexpr int kPinIcon = 18;
constexpr QMargins kRecentPadding(8, 10, 6, 10);
constexpr QMargins kDayPadding(12, 10, 12, 10);
// A stock tag: its padding, corner and the gaps between tags; the tags sit a little below the text.
constexpr int kTagPadX = 6;
constexpr int kTagPadY = 2;
constexpr int kTagRadius = 4;
constexpr int kTagGap = 6;
constexpr int kTagsTop = 2;
constexpr int kPreviewLines = 2;
// The stock view: a group's header and its notes.
constexpr QMargins kHeaderPadding(4, 8, 4, 8);
constexpr int kHeaderGap = 10;
constexpr int kBadge = 32;
constexpr int kBadgeRadius = 6;
constexpr int kChevron = 16;
// The left 46 is the header's left padding, badge and gap (4 + 32 + 10), so a note's date starts
// under the header's titles. It has to follow when one of those changes.
constexpr QMargins kStockNotePadding(46, 6, 4, 6);
constexpr int kShortDateWidth = 52;
constexpr int kStockNoteGap = 6;
constexpr int kStockNoteLineGap = 2;
constexpr int kGroupBottom = 4;
constexpr int kHintPadding = 24;
// A stock of the picker: its padding, the gap after the tick and the fading of a fixed one.
constexpr QMargins kPickPadding(4, 6, 4, 6);
constexpr int kPickGap = 10;
constexpr double kFixedOpacity = 0.4;

QFont boldFont(AppTheme::TextStyle style)
{
    QFont font = AppTheme::font(style);
    font.setBold(true);
    return font;
}

// The height of a one-line label in `font`.
int lineHeight(const QFont &font)
{
    // Rounded up because font heights can be fractional and the rows are laid out in whole pixels;
    // a height of 16.3 takes 17, so no part of the line falls outside its box.
    return int(std::ceil(QFontMetricsF(font).height()));
}

bool isCard(Kind kind)
{
    return kind == Kind::RecentCard || kind == Kind::DayCard;
}

QMargins paddingOf(Kind kind)
{
    const QMargins padding = kind == Kind::RecentCard ? kRecentPadding : kDayPadding;
    // The border is drawn inside the card's rectangle, so it counts as padding: a recent card's
    // content starts 8 + 1 = 9 from the left edge and ends 6 + 1 = 7 before the right one.
    return padding + QMargins(kBorder, kBorder, kBorder, kBorder);
}

void drawLine(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &colour,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter->setFont(font);
    painter->setPen(colour);
    // Text too long for the rectangle ends in an ellipsis instead of running into the next column.
    // The cut is measured with the font that paints it, so the two must stay the same.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    painter->drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here. The
// fonts are declared before the metrics and heights computed from them, and have to stay so. The
// icons take their theme colours here once and are not redrawn later.
NoteRowDelegate::NoteRowDelegate(QAbstractItemView *view)
    : QAbstractItemDelegate(view),
      m_view(view),
      m_day(boldFont(AppTheme::TextStyle::Title)),
      m_title(AppTheme::font(AppTheme::TextStyle::BodyStrong)),
      m_caption(AppTheme::font(AppTheme::TextStyle::Caption)),
      m_badge(boldFont(AppTheme::TextStyle::Caption)),
      m_body(AppTheme::font(AppTheme::TextStyle::Body)),
      m_captionMetrics(m_caption),
      m_previewLines(m_caption),
      m_dayHeight(lineHeight(m_day)),
      m_titleHeight(lineHeight(m_title)),
      m_captionHeight(lineHeight(m_caption)),
      m_bodyHeight(lineHeight(m_body)),
      m_pin(NotebookIcons::pixmap(NotebookIcons::Shape::Pin, AppTheme::disabledText(), kPinIcon)),
      m_pinned(NotebookIcons::pixmap(NotebookIcons::Shape::PinFilled, AppTheme::accent(), kPinIcon)),
      m_chevronOpen(NotebookIcons::pixmap(NotebookIcons::Shape::ChevronDown, AppTheme::secondaryText(), kChevron)),
      m_chevronClosed(NotebookIcons::pixmap(NotebookIcons::Shape::ChevronRight, AppTheme::secondaryText(), kChevron))
{
}

const NoteListModel *NoteRowDelegate::model(const QModelIndex &index) const
{
    // The cast is unchecked: the index must be valid and come straight from a NoteListModel. An
    // index of a proxy model placed in between would be read as the wrong type.
    return static_cast<const NoteListModel *>(index.model());
}

// Cards stand 8 apart; the list has 8 above its first row and 12 below its last.
NoteRowDelegate::Gaps NoteRowDelegate::gaps(const QModelIndex &index) const
{
    const Kind kind = model(index)->row(index.row()).kind;
    Gaps gaps;
    if (index.row() == 0)
        gaps.above = kListTop;
    else if (isCard(kind))
        gaps.above = kCardGap;
    // Tested apart from the first row, because the only row of a list is both first and last and
    // takes 8 above and 12 below.
    if (index.row() == index.model()->rowCount() - 1)
        gaps.below = kListBottom;
    return gaps;
}

QRect NoteRowDelegate::body(const QRect &itemRect, const QModelIndex &index) const
{
    const Gaps around = gaps(index);
    return itemRect.adjusted(kSide, around.above, -kSide, -around.below);
}

int NoteRowDelegate::width() const
{
    // Taken from the viewport and not from the style option, so that it is known before a row has
    // a rectangle. A viewport 324 wide leaves bodies of 300.
    return m_view->viewport()->width() - 2 * kSide;
}

QSize NoteRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int bodyWidth = width();
    const NoteListModel *rows = model(index);
    int height = rows->cachedHeight(index.row(), bodyWidth);
    // A negative height means the model has none for this row at this width.
    if (height < 0) {
        height = bodyHeight(index, bodyWidth);
        // Only the body's height is stored. The gaps depend on where the row stands, and a row
        // that stops being the last one would otherwise keep its 12 below.
        rows->cacheHeight(index.row(), bodyWidth, height);
    }
    const Gaps around = gaps(index);
    return {bodyWidth + 2 * kSide, height + around.above + around.below};
}

int NoteRowDelegate::bodyHeight(const QModelIndex &index, int bodyWidth) const
{
    const NoteListRow &row = model(index)->row(index.row());
    switch (row.kind) {
    case Kind::RecentCard: {
        const QMargins padding = paddingOf(row.kind);
        // What the date block, the pin and a gap beside each leave for the text: a body of 300
        // gives 300 - 9 - 7 - 50 - 21 - 16 = 197. paintCard() reaches the same width from its
        // rectangles, and if the two differed the preview and the tags could wrap otherwise than
        // measured.
        const int column = bodyWidth - padding.left() - padding.right() - kDateBlockWidth - kPinBox - 2 * kColumnGap;
        const int dateBlock = m_dayHeight + m_captionHeight;
        // The tallest of the three columns sets the height, so a short note is still as tall as
        // its date block. paintCard() hands the height left over to the texts.
        return padding.top() + std::max({dateBlock, kPinBox, cardTextHeight(index, column)}) + padding.bottom();
    }
    case Kind::DayCard: {
        const QMargins padding = paddingOf(row.kind);
        const int column = bodyWidth - padding.left() - padding.right();
        return padding.top() + m_captionHeight + kLineGap + cardTextHeight(index, column) + padding.bottom();
    }
    case Kind::StockHeader:
        return kHeaderPadding.top() + m_titleHeight + m_captionHeight + kHeaderPadding.bottom();
    case Kind::StockNote:
        // A note without a preview loses both that line and the gap before it. The last note of a
        // group is 4 taller, which paintStockNote() takes off again at the bottom.
        return kStockNotePadding.top() + m_titleHeight
               + (row.preview.isEmpty() ? 0 : kStockNoteLineGap + m_captionHeight)
               + kStockNotePadding.bottom() + (row.endsGroup ? kGroupBottom : 0);
    case Kind::Divider:
        return 1;
    case Kind::Hint:
        return kHintPadding + m_bodyHeight + kHintPadding;
    case Kind::StockPick:
        return kPickPadding.top() + m_titleHeight + m_captionHeight + kPickPadding.bottom();
    }
    return 0;
}

// The title, the preview and the tags, 4 apart.
int NoteRowDelegate::cardTextHeight(const QModelIndex &index, int textWidth) const
{
    const NoteListRow &row = model(index)->row(index.row());
    int height = m_titleHeight;
    // An empty preview or tag list takes no gap either. Preview lines count by line spacing, as
    // paintCardTexts() advances them, and not by the caption height used for single lines.
    if (!row.preview.isEmpty())
        height += kLineGap + previewLines(index, textWidth) * m_captionMetrics.lineSpacing();
    if (!row.stocks.isEmpty())
        height += kLineGap + tagsHeight(row.stocks, textWidth);
    return height;
}

// What measuring a preview finds is kept with the row, so that another width (the view's, narrowed by its
// scroll bar once the rows are laid out) mostly needs no measuring.
int NoteRowDelegate::previewLines(const QModelIndex &index, int textWidth) const
{
    return m_previewLines.of(model(index)->row(index.row()).preview, textWidth,
                             model(index)->previewMeasure(index.row()));
}

// A tag's padding and the indent of half an "x" that a framed label gives its text.
int NoteRowDelegate::tagInset() const
{
    // Whole-number division drops the half pixel: an "x" 7 wide gives an inset of 6 + 3 = 9.
    // paintTags() insets the text by the same amount.
    return kTagPadX + m_captionMetrics.horizontalAdvance(QLatin1Char('x')) / 2;
}

int NoteRowDelegate::tagWidth(const QString &key) const
{
    // Measuring text is the costly part and the same tags recur across rows, in measuring as in
    // painting. A width depends only on the key, since the caption font is set once in the
    // constructor.
    auto known = m_tagWidths.constFind(key);
    if (known != m_tagWidths.cend())
        return *known;
    // A key 40 wide with an inset of 9 makes a tag of 40 + 2 * 9 = 58.
    const int tag = m_captionMetrics.horizontalAdvance(key) + 2 * tagInset();
    m_tagWidths.insert(key, tag);
    return tag;
}

// The tags left to right, wrapping when the width runs out (a tag wider than the row is cut).
int NoteRowDelegate::tagsHeight(const QStringList &keys, int areaWidth) const
{
    const int tagHeight = m_captionHeight + 2 * kTagPadY;
    int x = 0;
    int lines = 1;
    for (const QString &key : keys) {
        const int tag = tagWidth(key);
        // The test for x > 0 keeps a tag wider than the area on the line it starts, where wrapping
        // would only leave an empty line above it. Here x already includes the gap after the
        // previous tag: three tags of 90 in 200 stand at 0 and 96, and the third, 192 + 90, starts
        // a second line.
        if (x > 0 && x + tag > areaWidth) {
            x = 0;
            ++lines;
        }
        x += tag + kTagGap;
    }
    // Gaps count only between lines, so two lines take 2 + 2 * tagHeight + 6. An empty list would
    // still count as one line, which is why cardTextHeight() asks only when there are tags.
    return kTagsTop + lines * tagHeight + (lines - 1) * kTagGap;
}

void NoteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const NoteListRow &row = model(index)->row(index.row());
    const QRect area = body(option.rect, index);
    // The paint methods leave their pen, brush, font and opacity set; the matching restore keeps
    // them from reaching the next row.
    painter->save();
    switch (row.kind) {
    case Kind::RecentCard:
    case Kind::DayCard:
        paintCard(painter, area, index, option.palette);
        break;
    case Kind::StockHeader:
        paintStockHeader(painter, area, row);
        break;
    case Kind::StockNote:
        paintStockNote(painter, area, row);
        break;
    case Kind::Divider:
        painter->fillRect(area, AppTheme::divider());
        break;
    case Kind::Hint:
        drawLine(painter, area, row.title, m_body, AppTheme::secondaryText(), Qt::AlignCenter);
        break;
    case Kind::StockPick:
        paintStockPick(painter, area, row);
        break;
    }
    painter->restore();
}

// Tinted with an accent edge when it shows the note that is open, else white with a grey edge.
void NoteRowDelegate::paintCard(QPainter *painter, const QRect &card, const QModelIndex &index,
                                const QPalette &palette) const
{
    const NoteListRow &row = model(index)->row(index.row());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(row.selected ? AppTheme::accent() : AppTheme::divider(), kBorder));
    painter->setBrush(row.selected ? AppTheme::hoverBackground() : AppTheme::surface());
    // A pen one pixel wide is centred on the path, so the path is moved in by half a pixel to put
    // the edge on whole pixels inside the card. The radius shrinks by the same half.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius - 0.5, kCardRadius - 0.5);
    painter->setRenderHint(QPainter::Antialiasing, false);

    const QRect inner = card.marginsRemoved(paddingOf(row.kind));
    if (row.kind == Kind::DayCard) {
        const QRect dateLine(inner.x(), inner.y(), inner.width(), m_captionHeight);
        drawLine(painter, dateLine, row.date, m_caption, AppTheme::secondaryText());
        // QRect::bottom() and right() name the last pixel inside, hence the + 1 wherever the next
        // box starts. Nothing is to spare here, since a day card's height is measured from its
        // texts.
        paintCardTexts(painter, inner, dateLine.bottom() + 1 + kLineGap, row, 0);
        return;
    }
    // In a recent card the row's date holds the day of the month and its caption the month.
    const QRect day(inner.x(), inner.y(), kDateBlockWidth, m_dayHeight);
    drawLine(painter, day, row.date, m_day, palette.color(QPalette::WindowText), Qt::AlignCenter);
    const QRect month(inner.x(), day.bottom() + 1, kDateBlockWidth, m_captionHeight);
    drawLine(painter, month, row.caption, m_caption, AppTheme::secondaryText(), Qt::AlignCenter);
    const QRect pin(inner.right() + 1 - kPinBox, inner.y(), kPinBox, kPinBox);
    const QPixmap &icon = row.pinned ? m_pinned : m_pin;
    // The size in layout units and not in pixels: on a high-density screen the pixmap holds more
    // pixels than the space it takes. An 18 wide icon starts (21 - 18) / 2 = 1 inside its box.
    const QSize iconSize = icon.deviceIndependentSize().toSize();
    painter->drawPixmap(QRect(QPoint(pin.x() + (kPinBox - iconSize.width()) / 2,
                                     pin.y() + (kPinBox - iconSize.height()) / 2),
                              iconSize),
                        icon);
    // The column runs from 8 after the date block to 8 before the pin. With an inner width of 284
    // that is 58 to 255, the 197 that bodyHeight() measured with.
    const QRect column(day.right() + 1 + kColumnGap, inner.y(),
                       pin.x() - kColumnGap - (day.right() + 1 + kColumnGap), inner.height());
    paintCardTexts(painter, column, inner.y(), row, inner.height() - cardTextHeight(index, column.width()));
}

// The title, the preview on at most two lines and the tags, from `top` down. Height to spare (a
// short note beside its date block) is shared among them as a column layout shares it: the title's
// share centres it, the others' go below them.
void NoteRowDelegate::paintCardTexts(QPainter *painter, const QRect &column, int top, const NoteListRow &row,
                                     int spare) const
{
    const int parts = 1 + (row.preview.isEmpty() ? 0 : 1) + (row.stocks.isEmpty() ? 0 : 1);
    int part = 0;
    // Splits the spare height evenly and gives the remainder to the last parts, one pixel each: 5
    // over three parts is 1, 2 and 2. Each call moves on to the next part, so the calls must
    // follow the order on the card. The tags never ask for theirs, which simply stays empty below
    // them.
    auto share = [&] {
        const int given = spare / parts + (part >= parts - spare % parts ? 1 : 0);
        ++part;
        return given;
    };
    int y = top;
    // The share makes the title's box taller, and drawLine() centres the text in it vertically.
    const int titleHeight = m_titleHeight + share();
    drawLine(painter, QRect(column.x(), y, column.width(), titleHeight), row.title, m_title,
             AppTheme::textColor(AppTheme::TextStyle::Body));
    y += titleHeight;
    if (!row.preview.isEmpty()) {
        y += kLineGap;
        painter->setFont(m_caption);
        painter->setPen(AppTheme::secondaryText());
        const int lineSpacing = m_captionMetrics.lineSpacing();
        // The lines are broken anew for painting, while the card's height came from
        // previewLines(). Both must arrive at the same number of lines, or the tags would shift
        // against the card's lower edge.
        const QStringList lines = ClampedLabel::lines(row.preview, m_caption, kPreviewLines, column.width());
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter->drawText(QRect(column.x(), y + int(i) * lineSpacing, column.width(), lineSpacing),
                              Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
        y += int(lines.size()) * lineSpacing + share();
    }
    if (!row.stocks.isEmpty())
        paintTags(painter, QRect(column.x(), y + kLineGap, column.width(), tagsHeight(row.stocks, column.width())),
                  row.stocks);
}

void NoteRowDelegate::paintTags(QPainter *painter, const QRect &area, const QStringList &keys) const
{
    const int tagHeight = m_captionHeight + 2 * kTagPadY;
    painter->setFont(m_caption);
    int x = 0;
    int y = area.y() + kTagsTop;
    for (const QString &key : keys) {
        const int tag = tagWidth(key);
        // The same wrapping as in tagsHeight(), which sized the area. If only one of them changed,
        // tags would run out of the card or leave a blank strip.
        if (x > 0 && x + tag > area.width()) {
            x = 0;
            y += tagHeight + kTagGap;
        }
        const QRect box(area.x() + x, y, std::min(tag, area.width()), tagHeight);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppTheme::stockTagBackground());
        painter->drawRoundedRect(QRectF(box), kTagRadius, kTagRadius);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(AppTheme::stockTag());
        // A tag wider than the row ends in "…" within its box, between whole characters.
        const QRect text = box.adjusted(tagInset(), kTagPadY, -tagInset(), -kTagPadY);
        // A tag that fits has a text box exactly as wide as its key, so the key is drawn as it is
        // and only a cut tag is elided.
        const QString shown = tag > area.width() ? m_captionMetrics.elidedText(key, Qt::ElideRight, text.width()) : key;
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        x += tag + kTagGap;
    }
}

// The amber square of the code's first two characters, the name over the code, "n 篇" and the chevron.
void NoteRowDelegate::paintStockHeader(QPainter *painter, const QRect &area, const NoteListRow &row) const
{
    const QRect inner = area.marginsRemoved(kHeaderPadding);
    const QRect badge(inner.x(), inner.y() + (inner.height() - kBadge) / 2, kBadge, kBadge);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppTheme::stockTagBackground());
    painter->drawRoundedRect(QRectF(badge), kBadgeRadius, kBadgeRadius);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // A header's date field carries the stock's code. A code shorter than two characters is shown
    // whole.
    drawLine(painter, badge, row.date.left(2), m_badge, AppTheme::stockTag(), Qt::AlignCenter);

    const QRect chevron(inner.right() + 1 - kChevron, inner.y() + (inner.height() - kChevron) / 2, kChevron, kChevron);
    painter->drawPixmap(chevron, row.open ? m_chevronOpen : m_chevronClosed);
    const int countWidth = int(std::ceil(QFontMetricsF(m_caption).horizontalAdvance(row.caption)));
    // The row is laid out from the right: chevron, count, then the titles in what remains. In an
    // area of 300 the chevron starts at 280, a count 24 wide at 246, and the titles run from 46
    // for 190. A wider count therefore shortens the name and never overlaps it.
    const QRect count(chevron.x() - kHeaderGap - countWidth, inner.y(), countWidth, inner.height());
    drawLine(painter, count, row.caption, m_caption, AppTheme::secondaryText());
    const int titlesX = badge.right() + 1 + kHeaderGap;
    const int titlesWidth = count.x() - kHeaderGap - titlesX;
    drawLine(painter, QRect(titlesX, inner.y(), titlesWidth, m_titleHeight), row.title, m_title,
             AppTheme::textColor(AppTheme::TextStyle::Body));
    drawLine(painter, QRect(titlesX, inner.y() + m_titleHeight, titlesWidth, m_captionHeight),
             row.date, m_caption, AppTheme::secondaryText());
}

// The short date in its column, the title and the preview's first line.
void NoteRowDelegate::paintStockNote(QPainter *painter, const QRect &area, const NoteListRow &row) const
{
    // The extra height of a group's last note is removed with the padding, so its texts stand
    // where those of other notes do.
    const QRect inner = area.marginsRemoved(kStockNotePadding + QMargins(0, 0, 0, row.endsGroup ? kGroupBottom : 0));
    drawLine(painter, QRect(inner.x(), inner.y(), kShortDateWidth, m_captionHeight), row.date, m_caption,
             AppTheme::secondaryText());
    const int textX = inner.x() + kShortDateWidth + kStockNoteGap;
    const int textWidth = inner.right() + 1 - textX;
    drawLine(painter, QRect(textX, inner.y(), textWidth, m_titleHeight), row.title, m_title,
             AppTheme::textColor(AppTheme::TextStyle::Body));
    // The whole preview is passed on and cut to one line by the column's width.
    if (!row.preview.isEmpty())
        drawLine(painter,
                 QRect(textX, inner.y() + m_titleHeight + kStockNoteLineGap, textWidth,
                       m_captionHeight),
                 row.preview, m_caption, AppTheme::secondaryText());
}

// The style's check box, then the code over the name; a fixed stock faded.
void NoteRowDelegate::paintStockPick(QPainter *painter, const QRect &area, const NoteListRow &row) const
{
    // Applies to everything drawn below, the check box included, until paint() restores the
    // painter.
    if (row.disabled)
        painter->setOpacity(kFixedOpacity);
    const QRect inner = area.marginsRemoved(kPickPadding);
    QStyle *style = m_view->style();
    const int tickWidth = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_view);
    const int tickHeight = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, m_view);
    QStyleOptionButton tick;
    // Fills the option from the view, its rectangle and state included, so both have to be set
    // after this call.
    tick.initFrom(m_view);
    tick.rect = QRect(inner.x(), inner.y() + (inner.height() - tickHeight) / 2, tickWidth, tickHeight);
    tick.state = (row.disabled ? QStyle::State_None : QStyle::State_Enabled)
                 | (row.selected ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &tick, painter, m_view);
    const int textX = tick.rect.right() + 1 + kPickGap;
    const int textWidth = inner.right() + 1 - textX;
    const QPalette::ColorGroup group = row.disabled ? QPalette::Disabled : QPalette::Active;
    drawLine(painter, QRect(textX, inner.y(), textWidth, m_titleHeight), row.title, m_title,
             m_view->palette().color(group, QPalette::WindowText));
    drawLine(painter, QRect(textX, inner.y() + m_titleHeight, textWidth, m_captionHeight), row.caption, m_caption,
             AppTheme::secondaryText());
}

QRect NoteRowDelegate::clickArea(const QRect &itemRect, const QModelIndex &index) const
{
    const NoteListRow &row = model(index)->row(index.row());
    // These rows take no click, and neither does a disabled stock. A recent card's pin lies inside
    // the area returned, so a caller that treats the pin differently has to ask pinArea() as well.
    if (row.kind == Kind::Divider || row.kind == Kind::Hint || row.disabled)
        return {};
    return body(itemRect, index);
}

QRect NoteRowDelegate::pinArea(const QRect &itemRect, const QModelIndex &index) const
{
    const NoteListRow &row = model(index)->row(index.row());
    if (row.kind != Kind::RecentCard)
        return {};
    // Repeats the pin box of paintCard(); the two must move together, or the pin would answer
    // beside its picture.
    const QRect inner = body(itemRect, index).marginsRemoved(paddingOf(row.kind));
    return {inner.right() + 1 - kPinBox, inner.y(), kPinBox, kPinBox};
}

bool NoteRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return false;
    // Away from the pin a tooltip still showing is taken down. The event counts as handled, so
    // nothing else is shown for it.
    if (!pinArea(option.rect, index).contains(event->pos())) {
        QToolTip::hideText();
        return true;
    }
    const bool pinned = model(index)->row(index.row()).pinned;
    // The text names what a click would do, the opposite of the present state.
    QToolTip::showText(event->globalPos(), pinned ? QStringLiteral("取消置顶") : QStringLiteral("置顶"), view);
    return true;
}
