#pragma once

#include <QPixmap>

class QWidget;

// Dims the window behind every modal dialog by painting a darkened picture of it: a child widget
// over the window's own content, so that no desktop needs to composite windows for it (a translucent
// top-level window is black where it is transparent on a desktop without a compositor).
//
// install() watches every dialog of the application: while a modal QDialog with a parent is shown,
// its parent's window wears the backdrop, and is made active again when the dialog closes. OverlayDialog
// covers its window itself and paints the same picture as its own background.
class ModalBackdrop
{
public:
    // Once per application; later calls do nothing.
    static void install();

    // The window as it looks now, under the dialog barrier's colour.
    static QPixmap dimmedPicture(QWidget *window);
};
