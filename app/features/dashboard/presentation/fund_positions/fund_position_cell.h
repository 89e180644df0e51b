#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// A cell of the fund positions table: one or two lines at the left (the table insets its cells by 8 px),
// each made of runs of text in their own colour and weight, cut with an ellipsis when too long. The
// mouse passes through it to the table, which keeps its row highlight and its gestures.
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

    static constexpr int firstPixelSize = 14;
    static constexpr int secondPixelSize = 12;

    explicit FundPositionCell(Content content, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }
    // Where the first line is drawn: the fund name answers the pointer there.
    QRect firstLineRect() const;
    QRect secondLineRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLine(QPainter &painter, const QList<Run> &runs, int pixelSize, const QRect &rect) const;

    Content m_content;
};
