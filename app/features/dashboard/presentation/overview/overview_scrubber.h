#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollBar;

// The thin painted scrubber under the day table: a track across the width with a thumb sized by the
// wider of the two sideways positions (the table's groups and the card strip) and placed by the
// table's. Pressing or dragging on it moves both to the same relative place.
class OverviewScrubber : public QWidget
{
    Q_OBJECT
public:
    static constexpr int inset = 8;
    static constexpr int trackHeight = 6;
    static constexpr int minThumbWidth = 40;

    // `hasPosition` tells whether a bar's area is shown; one that is not counts as no position.
    OverviewScrubber(QScrollBar *table, QScrollBar *cards, std::function<bool(const QScrollBar *)> hasPosition,
                     QWidget *parent = nullptr);

    QRect trackRect() const;
    // None when there is nothing to scroll.
    std::optional<QRect> thumbRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void scrubTo(qreal x);
    bool hasPosition(const QScrollBar *bar) const;

    QPointer<QScrollBar> m_table;
    QPointer<QScrollBar> m_cards;
    std::function<bool(const QScrollBar *)> m_hasPosition;
};
