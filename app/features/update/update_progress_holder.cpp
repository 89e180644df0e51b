/*
 * Tracks the overlay in one function-local QPointer, which turns null by itself when the window
 * owning the overlay is destroyed. show() always removes the previous overlay first, even when it
 * is then given no window.
 */
#include "features/update/update_progress_holder.h"

#include "features/update/update_progress_overlay.h"

#include <QPointer>

namespace {

QPointer<UpdateProgressOverlay> &overlay()
{
    static QPointer<UpdateProgressOverlay> widget;
    return widget;
}

} // namespace

bool UpdateProgressHolder::isShown()
{
    return !overlay().isNull();
}

UpdateProgressOverlay *UpdateProgressHolder::current()
{
    return overlay();
}

void UpdateProgressHolder::show(QWidget *window, PcUpdateStatus status, const QString &downloadUrl)
{
    hide();
    if (!window)
        return;
    overlay() = new UpdateProgressOverlay(window, status, downloadUrl);
}

void UpdateProgressHolder::hide()
{
    if (overlay()) {
        overlay()->hide();
        // Deferred, since the overlay's own dismiss button calls this from its click. Clearing the
        // pointer below makes isShown() false at once, before the deletion happens.
        overlay()->deleteLater();
    }
    overlay().clear();
}
