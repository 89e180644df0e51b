#include "core/platform/web_view_loader.h"

#include "core/platform/shared_open_gl_context.h"
#include "core/platform/web_engine_readiness.h"
#include "core/platform/web_view_plugin.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/worker_pools.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QtConcurrent/QtConcurrentRun>

#include <dlfcn.h>

#include <memory>
#include <optional>

namespace {

const QString kWebViewPluginName = QStringLiteral("libwebview.so");

QString &chosenPluginFile()
{
    static QString path;
    return path;
}

QPluginLoader *&loadedWebViews()
{
    static QPluginLoader *loaded = nullptr;
    return loaded;
}

WebViewRefusal webViewsUnloadable()
{
    return {QStringLiteral("网页组件无法加载"),
            QStringLiteral("请重新安装本程序，并安装 Qt WebEngine（Debian 软件包 libqt6webenginewidgets6）")};
}

// The folder of the library this code is in, wherever the program that loaded it lives.
QString applicationLibraryFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void *>(&WebViewLoader::pluginFile), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Off the window's thread (the user-namespace test starts a process and waits for it): whether the engine can
// start here.
std::optional<WebViewRefusal> engineRefusal(const QString &programFolder)
{
    return WebEngineReadiness::problem(WebEngineReadiness::ofThisMachine(programFolder));
}

// Off the window's thread: the plugin and the engine's libraries mapped and linked, every symbol bound, so
// that the plugin loader finds them in place. Kept loaded for the run, as the plugin is.
bool linkWebViews(const QString &pluginFile)
{
    return ::dlopen(QFile::encodeName(pluginFile).constData(), RTLD_NOW | RTLD_LOCAL) != nullptr;
}

// The results are read from the futures once they are done: a QFuture's result handed straight from co_await
// to co_return is freed twice with g++ 12 and QCoro 0.8.
QCoro::Task<std::optional<WebViewRefusal>> preparedWebViews(QString pluginFile)
{
    QFuture<std::optional<WebViewRefusal>> checked = QtConcurrent::run(
        &WorkerPools::background(), engineRefusal, QCoreApplication::applicationDirPath());
    co_await EndsAtExit::finished(checked);
    const std::optional<WebViewRefusal> refusal = checked.result();
    if (refusal)
        co_return refusal;
    // Before the engine's library is loaded, which looks for the context as it is loaded.
    co_await SharedOpenGlContext::made();
    QFuture<bool> linked = QtConcurrent::run(&WorkerPools::background(), linkWebViews, pluginFile);
    co_await EndsAtExit::finished(linked);
    if (!linked.result())
        co_return webViewsUnloadable();
    co_return std::nullopt;
}

WebViewPlugin *webViewsOf(QPluginLoader *loader)
{
    return qobject_cast<WebViewPlugin *>(loader->instance());
}

} // namespace

QCoro::Task<WebViewLoader::Loaded> WebViewLoader::load()
{
    if (loadedWebViews())
        co_return std::ref(*webViewsOf(loadedWebViews()));
    const std::optional<WebViewRefusal> refusal = co_await preparedWebViews(pluginFile());
    if (refusal)
        co_return std::unexpected(*refusal);
    // Another page may have loaded it meanwhile.
    if (loadedWebViews())
        co_return std::ref(*webViewsOf(loadedWebViews()));
    auto loader = std::make_unique<QPluginLoader>(pluginFile());
    WebViewPlugin *webViews = webViewsOf(loader.get());
    if (!webViews) {
        loader->unload();
        co_return std::unexpected(webViewsUnloadable());
    }
    loadedWebViews() = loader.release();
    co_return std::ref(*webViews);
}

WebViewPlugin *WebViewLoader::loaded()
{
    return loadedWebViews() ? webViewsOf(loadedWebViews()) : nullptr;
}

QString WebViewLoader::pluginFile()
{
    if (!chosenPluginFile().isEmpty())
        return chosenPluginFile();
    // An absolute path: the loader then looks nowhere else.
    return applicationLibraryFolder() + QLatin1Char('/') + kWebViewPluginName;
}

void WebViewLoader::setPluginFile(const QString &path)
{
    chosenPluginFile() = path;
}
