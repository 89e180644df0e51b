#pragma once

#include <QString>

#include <expected>

class WebViewPlugin;

// Loads the embedded web view (WebViewPlugin) from beside the application library when a page is first
// shown, after asking WebEngineReadiness whether the engine can start here. Once loaded, the plugin stays
// for the run (the engine cannot be unloaded); a refusal is asked again next time.
class WebViewLoader
{
public:
    // The plugin, or why there is none on this machine, in Chinese.
    static std::expected<WebViewPlugin *, QString> plugin();

    // The plugin's file: libwebview.so beside the application library unless set otherwise (tests).
    static QString pluginFile();
    static void setPluginFile(const QString &path);
};
