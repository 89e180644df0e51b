#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

// A run of a buy condition's indicators as chips that flow left to right and wrap, in the group's colour:
// a click on a chip, or Space on the chip the arrow keys reach, ticks or unticks it; a ticked chip shows a
// check mark, an unticked one an empty circle. A chip shows its indicator cut to a length a person reads
// (PeerText), with an ellipsis where the room runs out, names it whole in its tooltip, and the run keeps it
// whole for what is recorded.
// One widget paints the run, without a widget per chip: a condition may hold hundreds of thousands of
// indicators, which the checklist makes a run at a time as the dialog is scrolled (ScrollFeed), and a
// widget per chip held the window for seconds when the dialog closed.
class IndicatorChipRun : public QWidget
{
    Q_OBJECT
public:
    IndicatorChipRun(const QStringList &indicators, const QColor &colour, QWidget *parent = nullptr);

    qsizetype count() const { return m_indicators.size(); }
    // The indicator as the condition holds it, and as its chip shows it.
    const QString &indicator(qsizetype index) const { return m_indicators.at(index); }
    const QString &chipText(qsizetype index) const { return m_shown.at(index); }
    bool isTicked(qsizetype index) const { return m_ticked.at(index); }
    void toggle(qsizetype index);
    // The ticked indicators, whole, in their order.
    QStringList tickedIndicators() const;
    // Where the chip lies in the run at its present width.
    QRect chipRect(qsizetype index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The chips placed at a width, and the run's height.
    struct Placed
    {
        int width;
        QList<QRect> chips;
        int height;
    };
    static constexpr qsizetype keptWidths = 8;

    // Each chip's width on one line, in the run's font.
    void measure();
    const Placed &placedAt(int width) const;
    qsizetype chipAt(const QPoint &point) const;
    void paintChip(QPainter &painter, qsizetype index, const QRect &chip) const;
    void moveCurrent(qsizetype index);

    QStringList m_indicators;
    QStringList m_shown;
    QList<int> m_naturalWidths;
    QList<bool> m_ticked;
    QColor m_colour;
    // The chip the keys tick, and the one a press began on.
    qsizetype m_current = 0;
    qsizetype m_pressed = -1;
    // Newest first: the layouts around the run ask it at a width each.
    mutable QList<Placed> m_placed;
};
