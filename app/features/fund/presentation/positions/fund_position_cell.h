#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// A cell of the fund positions table: one or two lines from 8 px at the left, each made of runs of
// text in their own colour and weight, cut with an ellipsis when too long. The mouse passes through it
// to the table, which keeps its row highlight and its gestures; an expanded fund's cells lie on the
// expanded row's ground.
class FundPositionCell : public QWidget
{
    Q_OBJECT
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

    static constexpr int leftPadding = 8;
    static constexpr int firstPixelSize = 14;
    static constexpr int secondPixelSize = 12;

    FundPositionCell(Content content, bool expanded, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }
    // Where the first line is drawn: the fund name answers the pointer there.
    QRect firstLineRect() const;
    QRect secondLineRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLine(QPainter &painter, const QList<Run> &runs, int pixelSize, const QRect &rect) const;

    Content m_content;
    bool m_expanded;
};
