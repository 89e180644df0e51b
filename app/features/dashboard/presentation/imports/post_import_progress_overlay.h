#pragma once

#include "features/dashboard/presentation/imports/post_import_progress_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DashboardBloc;
class PostImportProgressContent;

// The post-import progress floating over the main window: a card in the middle of the window, or,
// minimised, a small card in its bottom right corner. It covers only its card, so clicks beside it reach
// the screen beneath. It starts its run after it was first drawn; the run goes on if the overlay goes.
class PostImportProgressOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cornerMargin = 20;

    // `onClose` is what the run calls when it is done; it must not rely on the overlay still being there.
    PostImportProgressOverlay(QWidget *window, qint64 accountId, DashboardBloc *bloc, ApiService api,
                              PostImportProgressController::Timing timing, std::function<void()> onClose);

    PostImportProgressController *controller() const { return m_controller; }
    bool isMinimized() const;
    void setMinimized(bool minimized);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();

    QPointer<PostImportProgressController> m_controller;
    PostImportProgressContent *m_content;
    bool m_started = false;
};
