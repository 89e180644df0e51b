#pragma once

#include <QAbstractButton>
#include <QColor>

// One indicator of a buy condition: a rounded chip that a click ticks or unticks, drawn with a
// check mark when ticked and an empty circle when not, in its group's colour. It shows the indicator cut
// to a length a person reads (PeerText), with an ellipsis where the room it is given runs out, and keeps it
// whole for what is recorded.
class IndicatorChip : public QAbstractButton
{
    Q_OBJECT
public:
    IndicatorChip(const QString &text, const QColor &colour, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // As narrow as a mark and an ellipsis: a long indicator widened the dialog's column past its view.
    QSize minimumSizeHint() const override;
    // The indicator as the condition holds it.
    const QString &indicator() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_indicator;
    QColor m_colour;
};
