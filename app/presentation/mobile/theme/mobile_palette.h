#pragma once

#include <QColor>

// The colours of the compact pages that the desktop theme does not name.
class MobilePalette
{
public:
    // Selected tabs and active buttons.
    static QColor blue();
    // Tabs that are not selected.
    static QColor greyBlue();
    // Ground and icon of an inactive round button.
    static QColor lightBlue();
    static QColor darkBlue();
};
