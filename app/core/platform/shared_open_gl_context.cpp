#include "core/platform/shared_open_gl_context.h"

#include "core/utils/ends_at_exit.h"
#include "core/utils/worker_pools.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

// Qt GUI's slot for the context that every later OpenGL context shares with; there is no public setter.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// Off the window's thread, since asking whether OpenGL can make contexts on other threads loads the driver
// (Qt makes a context to learn the driver's name): the context, made here and handed to the window's thread,
// where the engine uses it; none where OpenGL cannot make contexts on other threads. Nothing but the engine
// draws with OpenGL in this program, and the engine is not loaded yet, so the window's thread asks nothing of
// OpenGL meanwhile.
QOpenGLContext *sharedContextMadeElsewhere(QThread *windowThread)
{
    if (!QOpenGLContext::supportsThreadedOpenGL())
        return nullptr;
    auto *context = new QOpenGLContext;
    context->create();
    context->moveToThread(windowThread);
    // The share group was made here with the context (none where OpenGL could not make one). A group whose
    // last context goes deletes itself later, on its own thread: left on this one, which runs no event loop,
    // it would never go.
    if (QOpenGLContextGroup *group = context->shareGroup())
        group->moveToThread(windowThread);
    return context;
}

// The making under way, which a second page shown meanwhile waits for too.
QFuture<QOpenGLContext *> &sharedContextMaking()
{
    static QFuture<QOpenGLContext *> future;
    return future;
}

} // namespace

QCoro::Task<> SharedOpenGlContext::made()
{
    if (QOpenGLContext::globalShareContext())
        co_return;
    if (!sharedContextMaking().isValid())
        sharedContextMaking() = QtConcurrent::run(&WorkerPools::background(), sharedContextMadeElsewhere,
                                                  QCoreApplication::instance()->thread());
    QFuture<QOpenGLContext *> future = sharedContextMaking();
    co_await EndsAtExit::finished(future);
    if (QOpenGLContext::globalShareContext())
        co_return;
    QOpenGLContext *context = future.result();
    if (!context) {
        context = new QOpenGLContext;
        context->create();
    }
    context->setParent(QCoreApplication::instance());
    qt_gl_set_global_share_context(context);
}
