#pragma once

#include <QAbstractButton>
#include <QColor>

// One indicator of a buy condition: a rounded chip that a click ticks or unticks, drawn with a
// check mark when ticked and an empty circle when not, in its group's colour. It shows the indicator cut
// to a length a person reads (PeerText) and keeps it whole for what is recorded.
class IndicatorChip : public QAbstractButton
{
    Q_OBJECT
public:
    IndicatorChip(const QString &text, const QColor &colour, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // The indicator as the condition holds it.
    const QString &indicator() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_indicator;
    QColor m_colour;
};
