/*
 * Places a card over its parent window and ties a run to it. The content widget holds the
 * minimised state and asks for changes through two callbacks; each change, and each resize of the
 * window, leads to place(), which computes size and position afresh.
 */
#include "features/dashboard/presentation/imports/post_import_progress_overlay.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/imports/post_import_progress_content.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QTimer>
#include <QVBoxLayout>

// The controller gets no parent, so destroying the overlay does not end the run; the controller
// deletes itself when the run is over.
PostImportProgressOverlay::PostImportProgressOverlay(QWidget *window, qint64 accountId, DashboardBloc *bloc,
                                                     ApiService api, PostImportProgressController::Timing timing,
                                                     std::function<void()> onClose)
    : QWidget(window),
      m_controller(new PostImportProgressController(accountId, bloc, std::move(api), std::move(timing),
                                                    std::move(onClose)))
{
    setObjectName(QStringLiteral("post_import_progress"));
    m_content = new PostImportProgressContent(
        m_controller, [this] { setMinimized(true); }, [this] { setMinimized(false); }, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(AppTheme::shadow(60));
    setGraphicsEffect(shadow);
    // A child widget is not told when its parent is resized, so the overlay watches the window's
    // events.
    if (window)
        window->installEventFilter(this);
    place();
}

bool PostImportProgressOverlay::isMinimized() const
{
    return m_content->isMinimized();
}

void PostImportProgressOverlay::setMinimized(bool minimized)
{
    // The content switches first, because place() reads the mode from it.
    m_content->setMinimized(minimized);
    place();
}

bool PostImportProgressOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and goes on to the window as usual.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

// The run starts once the overlay has been drawn the first time, so the user sees it begin.
void PostImportProgressOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    if (m_started)
        return;
    m_started = true;
    // The timer is bound to the controller and the lambda holds no pointer to the overlay, so the
    // run begins even if the overlay is deleted before the timer fires.
    QTimer::singleShot(0, m_controller, [controller = m_controller] {
        if (controller)
            controller->start();
    });
}

void PostImportProgressOverlay::place()
{
    const QWidget *window = parentWidget();
    if (!window)
        return;
    const bool minimized = m_content->isMinimized();
    const int width = minimized ? PostImportProgressContent::floatingWidth : PostImportProgressContent::cardWidth;
    // The width is fixed first because the preferred height depends on it. In a window of 1000 x
    // 800, a minimised card 60 high goes to x = 1000 - 260 - 20 = 720 and y = 800 - 60 - 20 = 720.
    m_content->setFixedWidth(width);
    const int height = m_content->preferredHeight();
    setFixedSize(width, height);
    if (minimized)
        move(window->width() - width - cornerMargin, window->height() - height - cornerMargin);
    else
        move((window->width() - width) / 2, (window->height() - height) / 2);
    raise();
}
