/*
 * Declares a ring of fixed size that runs its own timer, so a caller only has to create and show
 * it.
 */
#pragma once

#include <QWidget>

// An indeterminate, spinning progress ring.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr, int diameter = 36);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    // In degrees, from 0 to 359.
    int m_angle = 0;
    // 0 while no timer runs.
    int m_timerId = 0;
};
