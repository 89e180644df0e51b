#pragma once

#include "shared/compact/mobile_icons.h"

#include <QAbstractButton>

// A round button of the compact pages: a circle of 28 with an icon of 16; an active button is tinted
// blue with a blue icon, an inactive one light blue with a dark blue icon.
class MobileIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    MobileIconButton(MobileIcons::Shape shape, bool active, QWidget *parent = nullptr);

    bool isActive() const { return m_active; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MobileIcons::Shape m_shape;
    bool m_active;
};
