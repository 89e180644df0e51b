#pragma once

class QWidget;

// Light or dark window frames following the desktop's preference. On X11 the window manager draws
// the frame and reads the _GTK_THEME_VARIANT hint; elsewhere, or when the preference cannot be read,
// nothing is changed.
class FrameTheme
{
public:
    static void apply(QWidget *window);
};
