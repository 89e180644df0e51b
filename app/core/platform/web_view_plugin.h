#pragma once

#include <QtPlugin>

#include <functional>

class QString;
class QUrl;
class QWidget;

// An embedded web view. It is built as a plugin of its own beside the application library
// (data/libwebview.so) and loaded by WebViewLoader when a page is first shown: the web engine is heavy
// (a helper process and a large library) and none of it is to be loaded at start. The application
// reaches the plugin only through this header, so it links nothing of the engine.
class WebViewPlugin
{
public:
    // What the view reports, always on the thread that made it.
    struct Events
    {
        std::function<void()> loadStarted;  // the page itself starts loading
        std::function<void()> loadFinished; // the page itself has finished loading, well or not
        // The page itself failed to load (a picture or script inside it that fails does not count);
        // why, in Chinese, fit to show the user.
        std::function<void(const QString &description)> loadFailed;
        // The process that draws the page ended abnormally: the engine cannot show pages here.
        std::function<void()> engineFailed;
    };

    virtual ~WebViewPlugin() = default;

    // A view of `url` as a child of `parent`, loading at once. Each view has a private profile kept in
    // memory only, so nothing of a page (cookies, cache, storage) outlives its view. Pages served over
    // https may show pictures and scripts served over plain http.
    virtual QWidget *createView(const QUrl &url, Events events, QWidget *parent) = 0;
};

#define VORNIC_WEB_VIEW_PLUGIN_IID "com.vornic.WebViewPlugin/1.0"
Q_DECLARE_INTERFACE(WebViewPlugin, VORNIC_WEB_VIEW_PLUGIN_IID)
