/*
 * Paints rows of captioned values from texts and colours fixed at construction. The height is
 * computed twice, in sizeHint() for the layout and step by step in paintEvent(), both from
 * rowHeight(), dividerSpace() and kRowGap; a change to one walk must be made in the other, or rows
 * are cut off or leave a gap. The width is whatever the layout gives, and texts too long for their
 * box are elided.
 */
#include "features/dashboard/presentation/overview/overview_figure_grid.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kRowGap = 4;
constexpr int kColumnGap = 6;
constexpr int kCaptionGap = 1;

// A divider takes 5 pixels above its row: 1 for the line and 4 to the text.
int dividerSpace(bool dividers)
{
    return dividers ? 1 + kRowGap : 0;
}

} // namespace

OverviewFigureGrid::OverviewFigureGrid(QList<QList<Figure>> rows, bool dividers, QWidget *parent)
    : QWidget(parent), m_rows(std::move(rows)), m_dividers(dividers)
{
    setObjectName(QStringLiteral("overviewFigures"));
    // The layout may use any width regardless of the hint, but has to keep the hinted height,
    // which is exactly what the rows need.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

std::optional<OverviewFigureGrid::Figure> OverviewFigureGrid::figure(const QString &caption) const
{
    for (const QList<Figure> &row : m_rows) {
        for (const Figure &each : row) {
            // With a caption used twice, the first in row order wins.
            if (each.caption == caption)
                return each;
        }
    }
    return std::nullopt;
}

int OverviewFigureGrid::rowHeight(const QList<Figure> &row) const
{
    const int caption = QFontMetrics(OverviewWidgets::captionFont()).height();
    const int value = QFontMetrics(OverviewWidgets::valueFont()).height();
    // The first figure decides for the whole row, and paintEvent() then draws that figure alone.
    const bool beside = !row.isEmpty() && row.first().captionBeside;
    return beside ? std::max(caption, value) : caption + kCaptionGap + value;
}

QSize OverviewFigureGrid::sizeHint() const
{
    int height = 0;
    for (const QList<Figure> &row : m_rows)
        height += dividerSpace(m_dividers) + rowHeight(row) + kRowGap;
    // Takes off the gap after the last row: three rows of 30 without dividers give 3 * 34 - 4 =
    // 98. With no rows the sum would be -4, hence the floor of 0.
    return QSize(120, std::max(0, height - kRowGap));
}

QSize OverviewFigureGrid::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void OverviewFigureGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont captionFont = OverviewWidgets::captionFont();
    const QFont valueFont = OverviewWidgets::valueFont();
    const QFontMetrics captionMetrics(captionFont);
    const QFontMetrics valueMetrics(valueFont);
    const auto draw = [&painter](const QRect &box, const QFont &font, const QFontMetrics &metrics, const QColor &color,
                                 const QString &text) {
        painter.setFont(font);
        painter.setPen(color);
        // The metrics must belong to the font just set, or the text would be cut at the wrong
        // place.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, box.width()));
    };
    int top = 0;
    for (const QList<Figure> &row : std::as_const(m_rows)) {
        if (m_dividers) {
            painter.fillRect(QRect(0, top, width(), 1), AppTheme::divider());
            top += dividerSpace(true);
        }
        const int height = rowHeight(row);
        if (!row.isEmpty() && row.first().captionBeside) {
            const Figure &figure = row.first();
            const int captionWidth = captionMetrics.horizontalAdvance(figure.caption);
            draw(QRect(0, top, captionWidth, height), captionFont, captionMetrics, AppTheme::secondaryText(),
                 figure.caption);
            draw(QRect(captionWidth + 8, top, width() - captionWidth - 8, height), valueFont, valueMetrics,
                 figure.color, figure.value);
            top += height + kRowGap;
            continue;
        }
        // At least 1, so that an empty row does not divide by zero below.
        const int columns = std::max<int>(1, int(row.size()));
        // A width of 300 and three columns give (300 - 12) / 3 = 96, with cells starting at 0, 102
        // and 204. A remainder of the division stays unused at the right.
        const int cellWidth = (width() - (columns - 1) * kColumnGap) / columns;
        for (int column = 0; column < row.size(); ++column) {
            const Figure &figure = row.at(column);
            const int left = column * (cellWidth + kColumnGap);
            draw(QRect(left, top, cellWidth, captionMetrics.height()), captionFont, captionMetrics,
                 AppTheme::secondaryText(), figure.caption);
            draw(QRect(left, top + captionMetrics.height() + kCaptionGap, cellWidth, valueMetrics.height()), valueFont,
                 valueMetrics, figure.color, figure.value);
        }
        top += height + kRowGap;
    }
}
