#pragma once

#include "process_clock.h"

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

// The application object of a start-up probe. It notes, in milliseconds since the process started, two
// moments of the measured widget's first frame, the same for every probe:
// - the first paint: when the measured widget's first paint event is handed to it, before it paints;
// - the end of that frame: when the event whose handling painted it has been handled. That is the window's
//   expose or update request, in which Qt paints every widget of the window that needs it and hands the
//   window's picture to the screen.
// Events are seen as they are delivered (notify), so a probe needs no hook in the code it measures.
class FirstFrameApplication : public QApplication
{
public:
    using Measured = std::function<bool(const QWidget *)>;

    FirstFrameApplication(int &argc, char **argv, Measured measured)
        : QApplication(argc, argv)
        , m_measured(std::move(measured))
    {
    }

    double firstPaintMs() const { return m_firstPaintMs; }
    double frameEndMs() const { return m_frameEndMs; }

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Other threads deliver their own objects' events through here too; the frame is the window's
        // thread's alone, and the list of deliveries is not to be shared.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (m_firstPaintMs < 0 && event->type() == QEvent::Paint && receiver->isWidgetType()
            && m_measured(static_cast<QWidget *>(receiver))) {
            m_firstPaintMs = millisecondsSinceProcessStart();
            m_frameDepth = frameDepth(static_cast<QWidget *>(receiver));
        }
        m_delivering.push_back(receiver);
        const bool handled = QApplication::notify(receiver, event);
        m_delivering.pop_back();
        if (m_frameEndMs < 0 && m_firstPaintMs >= 0 && m_delivering.size() == m_frameDepth)
            m_frameEndMs = millisecondsSinceProcessStart();
        return handled;
    }

private:
    // How many deliveries lie under the one that paints the widget's window: the outermost delivery to the
    // window or to its top-level widget (Qt forwards the window's events to it). A paint outside any of them
    // (a widget repainted at once by some other event's handler) ends its frame with the outermost delivery.
    std::size_t frameDepth(const QWidget *painted) const
    {
        const QWidget *top = painted->window();
        const QWindow *handle = top->windowHandle();
        for (std::size_t depth = 0; depth < m_delivering.size(); ++depth) {
            if (m_delivering[depth] == top || m_delivering[depth] == handle)
                return depth;
        }
        return 0;
    }

    Measured m_measured;
    double m_firstPaintMs = -1;
    double m_frameEndMs = -1;
    std::vector<const QObject *> m_delivering;
    std::size_t m_frameDepth = 0;
};
