#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track, filled in the accent colour when on, with a white knob that
// sits at the right when on. It toggles on a click as a checkable button does.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
