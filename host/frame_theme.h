#pragma once

class QWidget;

// Light or dark window frames following the desktop's preference. On X11 the window manager draws
// the frame and reads the _GTK_THEME_VARIANT hint; elsewhere (Wayland, offscreen) nobody reads it and
// the desktop is not asked. The preference is set on the frame when the desktop's answer arrives: the
// start never waits for it.
class FrameTheme
{
public:
    static void apply(QWidget *window);
};
