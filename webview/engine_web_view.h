#pragma once

#include "core/platform/web_view_plugin.h"

#include <QWidget>

class QUrl;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// A Qt WebEngine view with a profile of its own kept in memory only: closing it leaves no cookie, cache or
// storage of the page behind. Reports the page's loading as WebViewPlugin::Events.
class EngineWebView : public QWidget
{
public:
    EngineWebView(const QUrl &url, WebViewPlugin::Events events, QWidget *parent);
    ~EngineWebView() override;

private:
    WebViewPlugin::Events m_events;
    QWebEngineProfile *m_profile;
    QWebEnginePage *m_page;
    QWebEngineView *m_view;
};
