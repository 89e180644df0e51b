#pragma once

#include "core/platform/web_view_plugin.h"

#include <QUrl>
#include <QWidget>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// A Qt WebEngine view with a profile of its own kept in memory only: closing it leaves no cookie, cache or
// storage of the page behind. Reports the page's loading as WebViewPlugin::Events.
//
// The first view of a run starts the engine, which held the window's thread for hundreds of milliseconds in
// one go. Its pieces are made in turns of the window's event loop of their own, after the view itself: the
// profile (the run's first one starts the engine, which waits for its helper processes), the page, which
// starts loading, and its view. Input and paints are served between the pieces. The shared OpenGL context the
// engine draws in is made by the application before it loads this plugin.
class EngineWebView : public QWidget
{
public:
    EngineWebView(const QUrl &url, WebViewPlugin::Events events, QWidget *parent);
    ~EngineWebView() override;

private:
    void makeProfile();
    void makePageAndLoad();
    void makeView();
    void reportLoading();

    WebViewPlugin::Events m_events;
    QUrl m_url;
    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
};
