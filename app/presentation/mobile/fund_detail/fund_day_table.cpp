/*
 * Paints the heads and day rows directly, without a widget for each cell. setRows() fixes the
 * height to fit every row, and paintEvent() turns the exposed strip back into row indexes and
 * draws little more than that. Height, indexes and painting all rest on the same kRowHeight.
 */
#include "presentation/mobile/fund_detail/fund_day_table.h"

#include "shared/theme/app_theme.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kRowHeight = 32;
constexpr int kDayTableEmptyHeight = 60;
constexpr int kInset = 12;

} // namespace

FundDayTable::FundDayTable(QStringList heads, QString emptyText, QWidget *parent)
    : QWidget(parent), m_heads(std::move(heads)), m_emptyText(std::move(emptyText))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(contentHeight());
}

void FundDayTable::setRows(QList<Row> rows)
{
    m_rows = std::move(rows);
    setFixedHeight(contentHeight());
    update();
}

int FundDayTable::contentHeight() const
{
    // Heads plus body: three rows give 32 + 96 = 128, no rows give 32 + 60 = 92.
    return kRowHeight + (m_rows.isEmpty() ? kDayTableEmptyHeight : kRowHeight * int(m_rows.size()));
}

QSize FundDayTable::sizeHint() const
{
    return {240, contentHeight()};
}

QSize FundDayTable::minimumSizeHint() const
{
    return {120, contentHeight()};
}

void FundDayTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QList<Cell> heads;
    for (const QString &head : m_heads)
        heads.append({head, AppTheme::secondaryText()});
    paintRow(painter, 0, heads, true);
    if (m_rows.isEmpty()) {
        painter.setFont(AppTheme::font(AppTheme::TextStyle::Body));
        painter.setPen(AppTheme::secondaryText());
        painter.drawText(QRect(0, kRowHeight, width(), kDayTableEmptyHeight), Qt::AlignCenter, m_emptyText);
        return;
    }
    // Row i starts at 32 * (i + 1), below the heads. A strip from 320 to 415 gives rows 9 to 12:
    // row 9 starts at 320, and row 12, at 416, is one to spare. At the top the result of -1 is
    // raised to 0.
    const int first = std::max(0, event->rect().top() / kRowHeight - 1);
    const int last = std::min(int(m_rows.size()) - 1, event->rect().bottom() / kRowHeight);
    for (int i = first; i <= last; ++i)
        paintRow(painter, kRowHeight * (i + 1), m_rows.at(i), false);
}

void FundDayTable::paintRow(QPainter &painter, int top, const QList<Cell> &cells, bool head) const
{
    painter.setPen(AppTheme::divider());
    painter.drawLine(kInset, top + kRowHeight - 1, width() - kInset, top + kRowHeight - 1);
    const int columns = int(cells.size());
    if (columns == 0)
        return;
    // Columns come from this row's own cells, so a row lines up with the heads only if it has as
    // many. At width 250 three columns get 226 / 3 = 75 each, and the odd pixel stays at the
    // right.
    const int columnWidth = (width() - 2 * kInset) / columns;
    for (int c = 0; c < columns; ++c) {
        const Cell &cell = cells.at(c);
        QFont font = AppTheme::font(head ? AppTheme::TextStyle::Caption : AppTheme::TextStyle::Body);
        font.setBold(cell.bold);
        painter.setFont(font);
        // A cell without a colour holds an invalid QColor and takes the body text colour.
        painter.setPen(cell.colour.isValid() ? cell.colour : AppTheme::textColor(AppTheme::TextStyle::Body));
        Qt::Alignment horizontal = Qt::AlignHCenter;
        if (c == 0)
            horizontal = Qt::AlignLeft;
        else if (c == columns - 1)
            horizontal = Qt::AlignRight;
        painter.drawText(QRect(kInset + c * columnWidth, top, columnWidth, kRowHeight), horizontal | Qt::AlignVCenter,
                         cell.text);
    }
}
