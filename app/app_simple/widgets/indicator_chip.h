#pragma once

#include <QAbstractButton>
#include <QColor>

// One indicator of a buy condition: a rounded chip that a click ticks or unticks, drawn with a
// check mark when ticked and an empty circle when not, in its group's colour.
class IndicatorChip : public QAbstractButton
{
    Q_OBJECT
public:
    IndicatorChip(const QString &text, const QColor &colour, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};
