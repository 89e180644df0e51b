/*
 * Offers the engine's view through WebViewPlugin as a plain QWidget, so callers need no WebEngine
 * type to hold it.
 */
#pragma once

#include "core/platform/web_view_plugin.h"

#include <QObject>

// The plugin's one object: makes EngineWebViews.
class EngineWebViewPlugin : public QObject, public WebViewPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORNIC_WEB_VIEW_PLUGIN_IID)
    Q_INTERFACES(WebViewPlugin)

public:
    QWidget *createView(const QUrl &url, Events events, QWidget *parent) override;
};
