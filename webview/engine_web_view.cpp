#include "engine_web_view.h"

#include "load_error_text.h"

#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

EngineWebView::EngineWebView(const QUrl &url, WebViewPlugin::Events events, QWidget *parent)
    : QWidget(parent),
      m_events(std::move(events)),
      // A profile made without a storage name is off the record.
      m_profile(new QWebEngineProfile(this)),
      m_page(new QWebEnginePage(m_profile, this)),
      m_view(new QWebEngineView(this))
{
    QWebEngineSettings *settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, true);
    // A failed page is reported to the owner, who says so in Chinese; the engine's own English error page
    // would only flash before that.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    m_view->setPage(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The engine's signals reach the owner queued, from the event loop: the owner's handlers then run on a
    // stack of the application's own rather than inside the engine's call, so that whatever they do (open a
    // dialog, delete this view) never runs within the engine, and a leak of theirs is not taken for one of
    // the engine's by the leak check, which lets the engine's own leaks go.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        if (m_events.loadStarted)
            m_events.loadStarted();
    }, Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        if (m_events.loadFinished)
            m_events.loadFinished();
    }, Qt::QueuedConnection);
    // Reported for the page itself only: pictures, scripts and frames inside it that fail are not.
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &loading) {
        if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus && m_events.loadFailed)
            m_events.loadFailed(LoadErrorText::describe(loading));
    }, Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status != QWebEnginePage::NormalTerminationStatus && m_events.engineFailed)
                    m_events.engineFailed();
            }, Qt::QueuedConnection);
    m_page->load(url);
}

// The engine wants a profile's pages gone before the profile.
EngineWebView::~EngineWebView()
{
    delete m_view;
    delete m_page;
}
