#include "core/platform/web_view_loader.h"

#include "core/platform/web_engine_readiness.h"
#include "core/platform/web_view_plugin.h"

#include <QFileInfo>
#include <QPluginLoader>

#include <dlfcn.h>

#include <memory>

namespace {

const QString kWebViewPluginName = QStringLiteral("libwebview.so");

QString &chosenPluginFile()
{
    static QString path;
    return path;
}

// The folder of the library this code is in, wherever the program that loaded it lives.
QString applicationLibraryFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void *>(&WebViewLoader::plugin), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

std::expected<WebViewPlugin *, QString> WebViewLoader::plugin()
{
    static QPluginLoader *loaded = nullptr;
    if (loaded)
        return qobject_cast<WebViewPlugin *>(loaded->instance());
    const QString problem = WebEngineReadiness::problem(WebEngineReadiness::ofThisMachine());
    if (!problem.isEmpty())
        return std::unexpected(problem);
    auto loader = std::make_unique<QPluginLoader>(pluginFile());
    auto *webViews = qobject_cast<WebViewPlugin *>(loader->instance());
    if (!webViews) {
        loader->unload();
        return std::unexpected(QStringLiteral("网页组件无法加载"));
    }
    loaded = loader.release();
    return webViews;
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
