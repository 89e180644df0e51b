/*
 * Draws a cell's one or two lines of text, each a row of runs that differ in colour and weight.
 * The line rectangles are worked out anew from the content and the widget's present height, so a
 * resize needs no stored layout. The painter and the callers that ask for a line's place share
 * this geometry, and each line is then painted run by run from the left.
 */
#include "features/fund/presentation/positions/fund_position_cell.h"

#include "app/app_theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kLineGap = 3;

QFont runFont(int pixelSize, bool bold)
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Body);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString joined(const QList<FundPositionCell::Run> &runs)
{
    QString text;
    for (const FundPositionCell::Run &run : runs)
        text += run.text;
    return text;
}

// Measured in bold whatever the runs use, so a line keeps its height when only the weight of its
// runs changes.
int lineHeight(int pixelSize)
{
    return QFontMetrics(runFont(pixelSize, true)).height();
}

} // namespace

QString FundPositionCell::Content::firstText() const
{
    return joined(first);
}

QString FundPositionCell::Content::secondText() const
{
    return joined(second);
}

FundPositionCell::FundPositionCell(Content content, QWidget *parent)
    : QWidget(parent), m_content(std::move(content))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRect FundPositionCell::firstLineRect() const
{
    const int first = lineHeight(firstPixelSize);
    const int total = m_content.second.isEmpty() ? first : first + kLineGap + lineHeight(secondPixelSize);
    // Centres both lines as one block. With line heights of 20 and 17 in a cell of 48, the total
    // is 20 + 3 + 17 = 40, the first line starts at 4 and the second at 27.
    const int top = (height() - total) / 2;
    const int width = QFontMetrics(runFont(firstPixelSize, true)).horizontalAdvance(m_content.firstText());
    return QRect(0, top, std::min(width, this->width()), first);
}

QRect FundPositionCell::secondLineRect() const
{
    if (m_content.second.isEmpty())
        return {};
    const QRect first = firstLineRect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap.
    return QRect(0, first.bottom() + 1 + kLineGap, width(), lineHeight(secondPixelSize));
}

void FundPositionCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect first = firstLineRect();
    // firstLineRect() ends with the text as measured in bold; painting takes the full width, so
    // that runs are cut only at the cell's edge.
    first.setWidth(width());
    paintLine(painter, m_content.first, firstPixelSize, first);
    if (!m_content.second.isEmpty())
        paintLine(painter, m_content.second, secondPixelSize, secondLineRect());
}

void FundPositionCell::paintLine(QPainter &painter, const QList<Run> &runs, int pixelSize, const QRect &rect) const
{
    int x = rect.left();
    for (const Run &run : runs) {
        const int room = rect.right() + 1 - x;
        if (room <= 0)
            return;
        const QFont font = runFont(pixelSize, run.bold);
        const QFontMetrics metrics(font);
        const QString text = metrics.elidedText(run.text, Qt::ElideRight, room);
        painter.setFont(font);
        painter.setPen(run.colour);
        painter.drawText(QRect(x, rect.top(), room, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        // Advances by the text as drawn, ellipsis included, so the next run gets just the room
        // that is left.
        x += metrics.horizontalAdvance(text);
    }
}
