#pragma once

#include <QCheckBox>

// A check box whose square the program draws itself: filled in the accent blue with a white check
// when on, white with a grey border when off. A style sheet that colours QCheckBox::indicator takes
// the style's check mark away with it, leaving a plain blue square for "on".
class CheckMarkBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CheckMarkBox(const QString &text = {}, QWidget *parent = nullptr);

    // The square, in the box's own coordinates.
    QRect indicatorRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
