#pragma once

#include "shared/theme/app_theme.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

// A cell of the fund positions table: one or two lines at the left of a box (the cell less its inner
// space), each made of runs of text in their own colour and weight, cut with an ellipsis when too long;
// laid out in the coordinates the box is given in, and painted there. The table paints cells of this kind
// for the rows on screen, so that no widget is made per cell; the page lays out the same cell again to
// tell which line the pointer is on.
class FundPositionCell
{
public:
    struct Run
    {
        QString text;
        QColor colour;
        bool bold = false;
    };

    struct Content
    {
        QList<Run> first;
        // Empty for a one-line cell.
        QList<Run> second;

        QString firstText() const;
        QString secondText() const;
    };

    static constexpr AppTheme::TextStyle firstStyle = AppTheme::TextStyle::Body;
    static constexpr AppTheme::TextStyle secondStyle = AppTheme::TextStyle::Caption;

    FundPositionCell(Content content, const QRect &box);

    const Content &content() const { return m_content; }
    // Where the first line is drawn: the fund name answers the pointer there.
    QRect firstLineRect() const;
    QRect secondLineRect() const { return m_secondRect; }

    void paint(QPainter &painter) const;

private:
    static void paintLine(QPainter &painter, const QList<Run> &runs, AppTheme::TextStyle style,
                          const QRect &rect);

    Content m_content;
    QRect m_box;
    // The first line across the box, and the second.
    QRect m_firstLine;
    QRect m_secondRect;
};
