#include "core/platform/web_view_loader.h"

#include <QString>

// A program of the build that links the application's code itself (a test area, the demo tour) is no
// library beside the web view plugin, so the plugin is looked for where the build put it.
namespace {

const bool builtWebViewChosen = [] {
    WebViewLoader::setPluginFile(QStringLiteral(VORNIC_BUILT_WEB_VIEW_PLUGIN));
    return true;
}();

} // namespace
