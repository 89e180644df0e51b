/*
 * Keeps at most one overlay in a guarded slot and gives each run a closure that takes down its own
 * overlay and then calls the caller's callback. The run can outlast its overlay, so the closure
 * reaches it only through a guarded pointer.
 */
#include "features/dashboard/presentation/imports/post_import_progress_holder.h"

#include "features/dashboard/presentation/imports/post_import_progress_overlay.h"

#include <QPointer>

#include <memory>

namespace {

// The guarded pointer empties itself when the overlay is destroyed elsewhere, for instance
// together with its parent window.
QPointer<PostImportProgressOverlay> &slot()
{
    static QPointer<PostImportProgressOverlay> shown;
    return shown;
}

void remove(PostImportProgressOverlay *overlay)
{
    overlay->hide();
    overlay->deleteLater();
}

} // namespace

PostImportProgressOverlay *PostImportProgressHolder::show(QWidget *context, qint64 accountId, DashboardBloc *bloc,
                                                          std::function<void()> onDone,
                                                          PostImportProgressController::Timing timing)
{
    if (slot())
        remove(slot());
    // The closure is needed before the overlay exists, so both share this box, which is filled
    // after construction. If run B has replaced run A, the end of A leaves B's slot alone and
    // still calls A's callback.
    auto own = std::make_shared<QPointer<PostImportProgressOverlay>>();
    const auto close = [own, onDone = std::move(onDone)] {
        if (PostImportProgressOverlay *overlay = *own) {
            if (slot() == overlay)
                slot().clear();
            remove(overlay);
        }
        if (onDone)
            onDone();
    };
    auto *overlay = new PostImportProgressOverlay(context ? context->window() : nullptr, accountId, bloc,
                                                  ApiService(), std::move(timing), close);
    *own = overlay;
    slot() = overlay;
    overlay->show();
    return overlay;
}

PostImportProgressOverlay *PostImportProgressHolder::current()
{
    return slot();
}
