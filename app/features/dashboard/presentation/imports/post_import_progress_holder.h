#pragma once

#include "features/dashboard/presentation/imports/post_import_progress_controller.h"

#include <functional>

class DashboardBloc;
class PostImportProgressOverlay;
class QWidget;

// The one post-import progress of the application: showing a new one removes the one shown. Each run
// removes only its own overlay when it is done, and empties the slot only while the slot still holds
// that overlay; its completion callback runs once.
class PostImportProgressHolder
{
public:
    static PostImportProgressOverlay *show(QWidget *context, qint64 accountId, DashboardBloc *bloc,
                                           std::function<void()> onDone,
                                           PostImportProgressController::Timing timing = {});
    // The overlay shown now, if any.
    static PostImportProgressOverlay *current();
};
