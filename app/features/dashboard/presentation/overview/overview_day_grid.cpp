/*
 * Paints a table of days down and accounts across, and turns clicks on it into calls to the model.
 * Each account has a group of columns at the same index in `m_groups` as in the data's items, so
 * one index serves both. Painting and hit testing share the same rectangles, shifted by the hidden
 * scroll bars, which keeps what is drawn and what can be clicked together. Fold states are copied
 * when the groups are laid out, so `refresh()` must run after the model folds or unfolds an
 * account.
 */
#include "features/dashboard/presentation/overview/overview_day_grid.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_day_cells.h"
#include "features/dashboard/presentation/overview/overview_icons.h"
#include "features/dashboard/presentation/overview/overview_rates.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace {

using Cells = OverviewDayCells;

constexpr int kChevron = 16;
constexpr int kStar = 16;
const QString kConfirmTip = QStringLiteral("确认今日账户情况");

// The same striping by day index as in the date column, so a line has one ground across both.
QColor lineGround(int day)
{
    return day % 2 == 0 ? AppTheme::subtleBackground() : AppTheme::surface();
}

} // namespace

OverviewDayGrid::OverviewDayGrid(AccountOverviewModel *model, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model)
{
    setObjectName(QStringLiteral("overviewDayGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change on hover.
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(48);
    verticalScrollBar()->setSingleStep(Cells::lineHeight);
}

void OverviewDayGrid::setData(OverviewDayTableData data)
{
    m_data = std::move(data);
    refresh();
}

void OverviewDayGrid::refresh()
{
    // The order matters: the horizontal range is computed from the groups just laid out.
    layOutGroups();
    updateRanges();
    viewport()->update();
}

// Places the groups edge to edge from 0, which keeps them sorted by `x` for the binary searches
// below. An open group is 5 * 96 + 1 = 481 wide and a folded one 108, so open, folded, open start
// at 0, 481 and 589 and end at 1070.
void OverviewDayGrid::layOutGroups()
{
    m_groups.clear();
    int x = 0;
    for (const AccountOverview &item : m_data.items()) {
        const bool folded = m_model->isColumnCollapsed(item.accountId);
        m_groups.append({x, Cells::groupWidth(folded), folded, item.accountId});
        x += Cells::groupWidth(folded);
    }
}

int OverviewDayGrid::contentWidth() const
{
    return m_groups.isEmpty() ? 0 : m_groups.last().x + m_groups.last().width;
}

void OverviewDayGrid::updateRanges()
{
    // Content 1070 wide in a viewport of 800 scrolls from 0 to 270. When folding shortens the
    // content, `setRange` also pulls a position beyond the new end back into range. The vertical
    // range uses the date column's formula, so with equal heights and day counts the two bars have
    // the same range.
    const QSize area = viewport()->size();
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - area.width()));
    const int linesHeight = std::max(0, area.height() - Cells::headerHeight);
    verticalScrollBar()->setPageStep(linesHeight);
    verticalScrollBar()->setRange(0, std::max(0, m_data.dayCount() * Cells::lineHeight - linesHeight));
}

void OverviewDayGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRanges();
}

void OverviewDayGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

// Takes a viewport height and gives the day there, or -1 in the header and below the last day. At
// y 100 with the bar at 30, (100 - 78 + 30) / 40 gives day 1.
int OverviewDayGrid::dayAt(int y) const
{
    if (y < Cells::headerHeight)
        return -1;
    const int day = (y - Cells::headerHeight + verticalScrollBar()->value()) / Cells::lineHeight;
    return day < m_data.dayCount() ? day : -1;
}

// Finds the first group that starts after the point and steps back one. For starts 0, 481 and 589,
// content position 500 finds the group at 589 and so returns index 1. An empty table, or a point
// right of the last group, gives none.
std::optional<int> OverviewDayGrid::groupAt(int x) const
{
    const int content = x + horizontalScrollBar()->value();
    const auto after = std::upper_bound(m_groups.cbegin(), m_groups.cend(), content,
                                        [](int at, const Group &group) { return at < group.x; });
    if (after == m_groups.cbegin())
        return std::nullopt;
    const Group &group = *(after - 1);
    if (content >= group.x + group.width)
        return std::nullopt;
    return int(after - 1 - m_groups.cbegin());
}

// Gives a half-open index range of the groups touching the viewport, so painting does not walk
// through all accounts. With starts 0, 481 and 589, an offset of 500 and a width of 50 give {1,
// 2}. A group starting exactly at the right edge is still included, and no groups give {0, 0}.
std::pair<int, int> OverviewDayGrid::shownGroups(int hx) const
{
    const auto firstAfter = std::upper_bound(m_groups.cbegin(), m_groups.cend(), hx,
                                             [](int at, const Group &group) { return at < group.x; });
    const auto first = firstAfter == m_groups.cbegin() ? firstAfter : firstAfter - 1;
    const auto end = std::upper_bound(first, m_groups.cend(), hx + viewport()->width(),
                                      [](int at, const Group &group) { return at < group.x; });
    return {int(first - m_groups.cbegin()), int(end - m_groups.cbegin())};
}

QRect OverviewDayGrid::groupHeadRect(int account) const
{
    const Group &group = m_groups.at(account);
    return QRect(group.x - horizontalScrollBar()->value(), 0, group.width, Cells::headerOneHeight);
}

// A folded group has no room for a separate control, so its whole head unfolds it. An open one has
// a box 20 by 16 near its right end: for a group at 0 that is 481 wide, it starts at x 454, y 12.
QRect OverviewDayGrid::foldControlRect(int account) const
{
    const QRect head = groupHeadRect(account);
    if (m_groups.at(account).folded)
        return head;
    return QRect(head.right() - kChevron - 10, head.center().y() - kChevron / 2, kChevron + 4, kChevron);
}

// Meaningful only for an open group, as it counts five cells from the group's left edge. For a
// group at 0 and day 0, unscrolled, the star starts at x 459, y 90, which leaves 6 pixels to the
// right edge of the fifth cell.
QRect OverviewDayGrid::starRect(int account, int day) const
{
    const Group &group = m_groups.at(account);
    const int x = group.x - horizontalScrollBar()->value() + 1 + 5 * Cells::cellWidth - kStar - 6;
    const int y = Cells::headerHeight + day * Cells::lineHeight - verticalScrollBar()->value();
    return QRect(x, y + (Cells::lineHeight - kStar) / 2, kStar, kStar);
}

// The outputs are filled in as far as the search gets, so with `None` they may be unset or -1.
// `Fold` guarantees a valid `account`, and `Star` a valid `account` and `day`.
OverviewDayGrid::Target OverviewDayGrid::targetAt(const QPoint &point, int *account, int *day) const
{
    const std::optional<int> group = groupAt(point.x());
    if (!group)
        return Target::None;
    *account = *group;
    if (point.y() < Cells::headerOneHeight)
        return foldControlRect(*group).contains(point) ? Target::Fold : Target::None;
    *day = dayAt(point.y());
    if (*day < 0 || m_groups.at(*group).folded || !m_data.rowOf(*group, *day))
        return Target::None;
    return starRect(*group, *day).contains(point) ? Target::Star : Target::None;
}

void OverviewDayGrid::mousePressEvent(QMouseEvent *event)
{
    int account = -1;
    int day = -1;
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    switch (targetAt(event->position().toPoint(), &account, &day)) {
    case Target::Fold:
        m_model->toggleColumnCollapse(m_groups.at(account).accountId);
        break;
    case Target::Star: {
        const qint64 accountId = m_groups.at(account).accountId;
        const qint64 dateKey = m_data.dayKey(day);
        // The model's call is a toggle, so this check makes a click on the table confirm a day but
        // never take a confirmation back.
        if (!m_model->isConfirmed(accountId, dateKey))
            m_model->toggleConfirmation(accountId, dateKey);
        break;
    }
    case Target::None:
        event->ignore();
        break;
    }
}

void OverviewDayGrid::mouseMoveEvent(QMouseEvent *event)
{
    int account = -1;
    int day = -1;
    const Target target = targetAt(event->position().toPoint(), &account, &day);
    // Follows the press handler: the star of a confirmed day does nothing when clicked, so it gets
    // the plain arrow. The account and day are looked up only for a star, where both are valid.
    const bool tappable = target == Target::Fold
        || (target == Target::Star && !m_model->isConfirmed(m_groups.at(account).accountId, m_data.dayKey(day)));
    viewport()->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

// The whole table is one widget, so the tip has to be chosen by position here. Returning true
// keeps the base class from handling the tooltip event as well.
bool OverviewDayGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    int account = -1;
    int day = -1;
    if (targetAt(help->pos(), &account, &day) == Target::Star)
        QToolTip::showText(help->globalPos(), kConfirmTip, viewport());
    else
        QToolTip::hideText();
    return true;
}

void OverviewDayGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), AppTheme::surface());
    const int hx = horizontalScrollBar()->value();
    paintLines(painter, hx, verticalScrollBar()->value());
    paintHeader(painter, hx);
}

void OverviewDayGrid::paintHeader(QPainter &painter, int hx) const
{
    const int width = viewport()->width();
    painter.fillRect(QRect(0, 0, width, Cells::headerHeight), AppTheme::subtleBackground());
    const QColor text = AppTheme::textColor(AppTheme::TextStyle::Body);
    QFont bold = AppTheme::tableHeaderFont();
    QFont small = AppTheme::font(AppTheme::TextStyle::Caption);
    const auto [firstGroup, endGroup] = shownGroups(hx);
    for (int index = firstGroup; index < endGroup; ++index) {
        const Group &group = m_groups.at(index);
        const int left = group.x - hx;
        if (left + group.width < 0 || left > width)
            continue;
        const QString &name = m_data.items().at(index).accountName;
        const QRect head = groupHeadRect(index);
        if (group.folded) {
            painter.drawPixmap(
                head.left() + 6, head.center().y() - kChevron / 2,
                OverviewIcons::pixmap(OverviewIcons::Shape::ChevronRight, AppTheme::secondaryText(), kChevron));
            painter.setFont(small);
            painter.setPen(text);
            const QRect nameBox = head.adjusted(8 + kChevron, 0, -4, 0);
            painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(name, Qt::ElideRight, nameBox.width()));
        } else {
            painter.setFont(bold);
            painter.setPen(text);
            const QRect fold = foldControlRect(index);
            // For an open group at 0, the name box runs from x 10 to 449, four pixels short of the
            // fold control at 454. A longer name ends in an ellipsis.
            const QRect nameBox(head.left() + 10, 0, fold.left() - head.left() - 14, Cells::headerOneHeight);
            painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(name, Qt::ElideRight, nameBox.width()));
            painter.drawPixmap(
                fold.topLeft(),
                OverviewIcons::pixmap(OverviewIcons::Shape::ChevronLeft, AppTheme::secondaryText(), kChevron));
        }
        painter.setFont(AppTheme::tableCellFont());
        painter.setPen(AppTheme::secondaryText());
        const QStringList titles = OverviewDayCells::titles(group.folded);
        // The first pixel of a group is its divider, so a folded group of 108 has a cell of 107.
        // `paintLines` uses the same widths, which keeps the titles above their cells.
        const int cellWidth = group.folded ? group.width - 1 : Cells::cellWidth;
        for (int column = 0; column < titles.size(); ++column) {
            const QRect cell(left + 1 + column * cellWidth, Cells::headerOneHeight, cellWidth, Cells::headerTwoHeight);
            painter.drawText(cell, Qt::AlignCenter, titles.at(column));
        }
        painter.fillRect(QRect(left, 0, 1, Cells::headerHeight), AppTheme::divider());
    }
    // Drawn across the full width after the groups, at the same heights as in the date column, so
    // that the rules run on from it.
    painter.fillRect(QRect(0, Cells::headerOneHeight, width, 1), AppTheme::divider());
    painter.fillRect(QRect(0, Cells::headerHeight - 1, width, 1), AppTheme::divider());
}

void OverviewDayGrid::paintLines(QPainter &painter, int hx, int vy) const
{
    const QSize area = viewport()->size();
    painter.save();
    // Keeps a partly scrolled top line out of the header. The clip must be undone before
    // `paintHeader` runs, or the header would be cut away.
    painter.setClipRect(QRect(0, Cells::headerHeight, area.width(), area.height() - Cells::headerHeight));
    painter.setFont(AppTheme::tableCellFont());
    // Read once, so that all cells of this painting agree even if midnight passes meanwhile.
    const qint64 today = OverviewRates::todayKey();
    const int first = std::max(0, vy / Cells::lineHeight);
    // Ignores the header's height and so may go slightly too far, which the clip hides. At a bar
    // value of 100 and a height of 478 this gives day 14, while day 12 is the last in view.
    // Without days it is -1 and nothing is drawn.
    const int last = std::min(m_data.dayCount() - 1, (vy + area.height()) / Cells::lineHeight);
    const auto [firstGroup, endGroup] = shownGroups(hx);
    for (int day = first; day <= last; ++day) {
        const int top = Cells::headerHeight + day * Cells::lineHeight - vy;
        painter.fillRect(QRect(0, top, area.width(), Cells::lineHeight), lineGround(day));
        for (int index = firstGroup; index < endGroup; ++index) {
            const Group &group = m_groups.at(index);
            const int left = group.x - hx;
            if (left + group.width < 0 || left > area.width())
                continue;
            const qint64 accountId = group.accountId;
            // Asked at each painting rather than stored with the group, so a changed confirmation
            // needs just a repaint.
            const bool confirmed = m_model->isConfirmed(accountId, m_data.dayKey(day));
            const QList<OverviewDayCell> cells =
                OverviewDayCells::cellsOf(m_data, index, day, group.folded, confirmed, today);
            const int cellWidth = group.folded ? group.width - 1 : Cells::cellWidth;
            for (int column = 0; column < cells.size(); ++column) {
                const OverviewDayCell &cell = cells.at(column);
                const QRect box(left + 1 + column * cellWidth, top, cellWidth, Cells::lineHeight);
                if (cell.alarm)
                    painter.fillRect(box, AppTheme::alarmBackground());
                painter.setPen(cell.color);
                // Tests whether the cell has a star at all, not whether the day is confirmed.
                if (!cell.confirmed) {
                    painter.drawText(box.adjusted(4, 0, -4, 0),
                                     Qt::AlignVCenter | (cell.alignRight ? Qt::AlignRight : Qt::AlignHCenter),
                                     cell.text);
                    continue;
                }
                const QRect star = starRect(index, day);
                // The text ends four pixels before the star. In a group at 0, the cell starts at
                // 385 and the star at 459, so the text gets 66 pixels from 389.
                painter.drawText(QRect(box.left() + 4, top, star.left() - box.left() - 8, Cells::lineHeight),
                                 Qt::AlignVCenter | Qt::AlignRight, cell.text);
                painter.drawPixmap(star.topLeft(),
                                   OverviewIcons::pixmap(OverviewIcons::Shape::Star,
                                                         *cell.confirmed ? AppTheme::rise() : AppTheme::disabledText(),
                                                         kStar));
            }
            painter.fillRect(QRect(left, top, 1, Cells::lineHeight), AppTheme::divider());
        }
    }
    painter.restore();
}
