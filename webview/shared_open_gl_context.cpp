#include "shared_open_gl_context.h"

#include <QCoreApplication>
#include <QObject>
#include <QOpenGLContext>
#include <QPointer>
#include <QThread>

#include <utility>
#include <vector>

// Qt GUI's slot for the context that every later OpenGL context shares with; there is no public setter.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

struct Waiter
{
    QPointer<QObject> receiver;
    std::function<void()> next;
};

// Those waiting while the context is made; the making is under way while this is not empty.
std::vector<Waiter> &waiters()
{
    static std::vector<Waiter> waiting;
    return waiting;
}

bool &sharingSetUp()
{
    static bool done = false;
    return done;
}

// In the receiver's next turn of the event loop, whatever the caller is in the middle of.
void runNext(const QPointer<QObject> &receiver, std::function<void()> next)
{
    if (!receiver)
        return;
    QMetaObject::invokeMethod(receiver, std::move(next), Qt::QueuedConnection);
}

// On the window's thread, once the context has been made.
void shareContext(QOpenGLContext *context)
{
    context->setParent(QCoreApplication::instance());
    qt_gl_set_global_share_context(context);
    sharingSetUp() = true;
    for (Waiter &waiter : std::exchange(waiters(), {}))
        runNext(waiter.receiver, std::move(waiter.next));
}

// On the window's thread: where OpenGL cannot make contexts on other threads.
void makeHere()
{
    auto *context = new QOpenGLContext;
    context->create();
    shareContext(context);
}

// Whether OpenGL can make contexts on other threads is asked on a thread of its own too, since asking loads
// the driver (it makes a context to learn the driver's name). Nothing but the engine draws with OpenGL in
// this program, and the engine waits for this, so the window's thread asks nothing of OpenGL meanwhile. The
// context then belongs to the window's thread, where the engine uses it.
void makeElsewhere()
{
    QThread *maker = QThread::create([] {
        if (!QOpenGLContext::supportsThreadedOpenGL()) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), makeHere, Qt::QueuedConnection);
            return;
        }
        auto *context = new QOpenGLContext;
        context->create();
        context->moveToThread(QCoreApplication::instance()->thread());
        QMetaObject::invokeMethod(QCoreApplication::instance(), [context] { shareContext(context); },
                                  Qt::QueuedConnection);
    });
    QObject::connect(maker, &QThread::finished, maker, &QObject::deleteLater);
    maker->start();
}

} // namespace

void SharedOpenGlContext::whenMade(QObject *receiver, std::function<void()> next)
{
    if (sharingSetUp() || QOpenGLContext::globalShareContext()) {
        sharingSetUp() = true;
        runNext(receiver, std::move(next));
        return;
    }
    const bool underWay = !waiters().empty();
    waiters().push_back({receiver, std::move(next)});
    if (underWay)
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    makeElsewhere();
}
