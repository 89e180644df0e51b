#pragma once

class QImage;
class QWidget;

// The window as a person sees it, as one picture: the window itself with the application's other shown
// top-level windows (the dialogs over it) painted at their places. Drawn by the widgets themselves, so it
// needs neither a screen grab nor a window manager.
class WindowPicture
{
public:
    static QImage take(QWidget *window);
};
