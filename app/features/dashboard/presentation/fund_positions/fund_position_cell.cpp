#include "features/dashboard/presentation/fund_positions/fund_position_cell.h"

#include "shared/theme/app_theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kLineGap = 3;

// Fonts and their metrics are made once: a table repaints many cells of the same few fonts.
struct RunFont
{
    QFont font;
    QFontMetrics metrics;
};

// Kept for the whole run and never destroyed: fonts must not outlive the application object.
const RunFont &runFont(AppTheme::TextStyle style, bool bold)
{
    static const auto make = [](AppTheme::TextStyle lineStyle, bool heavy) {
        QFont font = AppTheme::font(lineStyle);
        font.setBold(heavy);
        return new RunFont{font, QFontMetrics(font)};
    };
    static const RunFont *const firstPlain = make(FundPositionCell::firstStyle, false);
    static const RunFont *const firstBold = make(FundPositionCell::firstStyle, true);
    static const RunFont *const secondPlain = make(FundPositionCell::secondStyle, false);
    static const RunFont *const secondBold = make(FundPositionCell::secondStyle, true);
    if (style == FundPositionCell::firstStyle)
        return bold ? *firstBold : *firstPlain;
    return bold ? *secondBold : *secondPlain;
}

QString joined(const QList<FundPositionCell::Run> &runs)
{
    QString text;
    for (const FundPositionCell::Run &run : runs)
        text += run.text;
    return text;
}

int lineHeight(AppTheme::TextStyle style)
{
    return runFont(style, true).metrics.height();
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

FundPositionCell::FundPositionCell(Content content, const QRect &box)
    : m_content(std::move(content)),
      m_box(box)
{
    const int first = lineHeight(firstStyle);
    const int total = m_content.second.isEmpty() ? first : first + kLineGap + lineHeight(secondStyle);
    m_firstLine = QRect(m_box.left(), m_box.top() + (m_box.height() - total) / 2, m_box.width(), first);
    if (!m_content.second.isEmpty())
        m_secondRect = QRect(m_box.left(), m_firstLine.bottom() + 1 + kLineGap, m_box.width(),
                             lineHeight(secondStyle));
}

// Measured only when asked: the paint has no need of it.
QRect FundPositionCell::firstLineRect() const
{
    QRect line = m_firstLine;
    line.setWidth(
        std::min(runFont(firstStyle, true).metrics.horizontalAdvance(m_content.firstText()), m_box.width()));
    return line;
}

void FundPositionCell::paint(QPainter &painter) const
{
    paintLine(painter, m_content.first, firstStyle, m_firstLine);
    if (!m_content.second.isEmpty())
        paintLine(painter, m_content.second, secondStyle, m_secondRect);
}

// Each run is measured once and cut only when it does not fit, and drawn from its baseline: a text laid out
// into a rectangle, or cut without need, is shaped again, and shaping is most of a cell's paint.
void FundPositionCell::paintLine(QPainter &painter, const QList<Run> &runs, AppTheme::TextStyle style,
                                 const QRect &rect)
{
    int x = rect.left();
    for (const Run &run : runs) {
        const int room = rect.right() + 1 - x;
        if (room <= 0)
            return;
        const RunFont &font = runFont(style, run.bold);
        const QFontMetrics &metrics = font.metrics;
        int width = metrics.horizontalAdvance(run.text);
        QString text = run.text;
        if (width > room) {
            text = metrics.elidedText(run.text, Qt::ElideRight, room);
            width = metrics.horizontalAdvance(text);
        }
        painter.setFont(font.font);
        painter.setPen(run.colour);
        painter.drawText(QPoint(x, rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent()),
                         text);
        x += width;
    }
}
