#include "engine_web_view_plugin.h"

#include "engine_web_view.h"

#include <QCoreApplication>
#include <QOpenGLContext>

// Qt GUI's slot for the context that every later OpenGL context shares with; there is no public setter.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// The engine draws pages with OpenGL in a context shared with Qt's, which an application that links the
// engine gets at start (it asks for it before the application object exists). Loaded later, the plugin
// makes that context itself before the engine's first use; where OpenGL cannot be had, the engine draws
// without it.
void shareOpenGlContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

QWidget *EngineWebViewPlugin::createView(const QUrl &url, Events events, QWidget *parent)
{
    shareOpenGlContexts();
    return new EngineWebView(url, std::move(events), parent);
}
