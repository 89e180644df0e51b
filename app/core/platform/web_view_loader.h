#pragma once

#include "core/platform/web_view_refusal.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <expected>
#include <functional>

class WebViewPlugin;

// Loads the embedded web view (WebViewPlugin) from beside the application library when a page is first
// shown, after asking WebEngineReadiness whether the engine can start here. Once loaded, the plugin stays
// for the run (the engine cannot be unloaded); a refusal is asked again next time.
class WebViewLoader
{
public:
    using Loaded = std::expected<std::reference_wrapper<WebViewPlugin>, WebViewRefusal>;

    // The plugin, or why there is none on this machine. The readiness test, the shared OpenGL context
    // (SharedOpenGlContext) and the loading of the plugin's libraries (the engine's are large: most of a
    // first chart's wait) run on threads of their own, so that the window keeps drawing meanwhile; only the
    // plugin's object is made on the caller's.
    static QCoro::Task<Loaded> load();
    // The plugin once it was loaded; none before.
    static WebViewPlugin *loaded();

    // The plugin's file: libwebview.so beside the application library unless set otherwise (tests).
    static QString pluginFile();
    static void setPluginFile(const QString &path);
};
