#include "engine_web_view.h"

#include "load_error_text.h"

#include <QCoreApplication>
#include <QList>
#include <QOpenGLContext>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <functional>

namespace {

bool &engineStarted()
{
    static bool started = false;
    return started;
}

QList<EngineWebView *> &liveViews()
{
    static QList<EngineWebView *> views;
    return views;
}

// The engine ends with the application object, in a clean-up routine of its own, and wants every page gone
// before that; Qt Quick, which draws the view, clears what a view needs to go in another. A view the program
// never deleted (a chart still open, or still closing, when the user ends the program: the main window is only
// hidden) would outlive both: the engine then tears the page down under it, and the view, deleted later in the
// application's clean-up, crashes the program as it ends. So the views left go as the application's event loop
// ends, while the application, the engine and Qt Quick are whole. Deleting a view leaves its OpenGL context
// current, which Qt's clean-up of the window's thread would then hold for good.
void deleteLiveViews()
{
    while (!liveViews().isEmpty())
        delete liveViews().constLast();
    if (QOpenGLContext *current = QOpenGLContext::currentContext())
        current->doneCurrent();
}

// With the run's first view.
void deleteLiveViewsAtQuit()
{
    static const bool connected = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &deleteLiveViews);
        return true;
    }();
    Q_UNUSED(connected);
}

// Runs `step` in a later turn of the event loop, after the timers already due and the input already waiting:
// a timer rather than a queued call, which would run before the timers.
void afterWaitingWork(QObject *receiver, std::function<void()> step)
{
    auto *turn = new QTimer(receiver);
    turn->setSingleShot(true);
    QObject::connect(turn, &QTimer::timeout, receiver, [turn, step = std::move(step)] {
        turn->deleteLater();
        step();
    });
    turn->start(0);
}

} // namespace

EngineWebView::EngineWebView(const QUrl &url, WebViewPlugin::Events events, QWidget *parent)
    : QWidget(parent),
      m_events(std::move(events)),
      m_url(url)
{
    deleteLiveViewsAtQuit();
    liveViews().append(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Once the engine runs, its pieces take a few milliseconds: they are made at once, so that a view made
    // before its window is shown is whole when the window first appears (a view added to a window already
    // shown has the window made again, and its page loaded later).
    if (engineStarted()) {
        makeProfile();
        makePageAndLoad();
        makeView();
        return;
    }
    afterWaitingWork(this, [this] {
        makeProfile();
        afterWaitingWork(this, [this] {
            makePageAndLoad();
            afterWaitingWork(this, [this] { makeView(); });
        });
    });
}

// A profile made without a storage name is off the record. The run's first one starts the engine.
void EngineWebView::makeProfile()
{
    m_profile = new QWebEngineProfile(this);
    engineStarted() = true;
}

// The page loads before it has a view to be shown in.
void EngineWebView::makePageAndLoad()
{
    m_page = new QWebEnginePage(m_profile, this);
    QWebEngineSettings *settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, true);
    // A failed page is reported to the owner, who says so in Chinese; the engine's own English error page
    // would only flash before that.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    reportLoading();
    m_page->load(m_url);
}

// Showing the view has the window drawn with OpenGL from then on, which costs its next frame tens of
// milliseconds.
void EngineWebView::makeView()
{
    m_view = new QWebEngineView(this);
    m_view->setPage(m_page);
    layout()->addWidget(m_view);
}

// The engine's signals reach the owner queued, from the event loop: the owner's handlers then run on a stack
// of the application's own rather than inside the engine's call, so that whatever they do (open a dialog,
// delete this view) never runs within the engine, and a leak of theirs is not taken for one of the engine's
// by the leak check, which lets the engine's own leaks go.
void EngineWebView::reportLoading()
{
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
}

// The engine wants a profile's pages gone before the profile.
EngineWebView::~EngineWebView()
{
    liveViews().removeOne(this);
    delete m_view;
    delete m_page;
}
