/*
 * Creates the engine's view for callers that know only WebViewPlugin.
 */
#include "engine_web_view_plugin.h"

#include "engine_web_view.h"

QWidget *EngineWebViewPlugin::createView(const QUrl &url, Events events, QWidget *parent)
{
    return new EngineWebView(url, std::move(events), parent);
}
