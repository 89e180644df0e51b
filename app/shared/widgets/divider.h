#pragma once

class QFrame;
class QWidget;

// The thin line between the parts of a panel, in the theme's divider colour.
class Divider
{
public:
    static QFrame *horizontal(QWidget *parent = nullptr);
    static QFrame *vertical(QWidget *parent = nullptr);
};
