// Watches a program's event loop from outside, as its user would feel it: under an X display without a window
// manager (Xvfb), pings the program's window (_NET_WM_PING, which Qt answers from its event loop like any
// input) every few milliseconds, and writes one line per answered ping: when it was sent and how long the
// answer took, in milliseconds of the system's monotonic clock (the clock bench_quote_chart gives its click
// and frame on). While the program's event loop is held, pings go unanswered.
//
// The answers go to the client that redirects the root window's structure (the X server hands an event sent
// for that redirection to that one client only), so the watcher takes that place and does a window manager's
// least part: it maps and places windows as asked. Under a window manager, which holds that place, the
// answers cannot be seen: the watcher then writes "# under a window manager" and ends at once.
//
// Usage: bench_event_loop_watcher PID OUTPUT   (stops on SIGTERM or SIGINT)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

volatile std::sig_atomic_t stopRequested = 0;
unsigned char lastXError = Success;

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A window that went away between being found and being pinged is no fault of the watcher; the error is kept
// for the one request whose failure counts.
int noteXError(Display *, XErrorEvent *error)
{
    lastXError = error->error_code;
    return 0;
}

class Watcher
{
public:
    Watcher(Display *display, long pid, std::FILE *output)
        : m_display(display),
          m_root(DefaultRootWindow(display)),
          m_pid(pid),
          m_output(output),
          m_wmPid(XInternAtom(display, "_NET_WM_PID", False)),
          m_protocols(XInternAtom(display, "WM_PROTOCOLS", False)),
          m_ping(XInternAtom(display, "_NET_WM_PING", False))
    {
    }

    // False when another client (a window manager) has the root window's structure.
    bool run()
    {
        XSelectInput(m_display, m_root, SubstructureNotifyMask | SubstructureRedirectMask);
        XSync(m_display, False);
        if (lastXError == BadAccess)
            return false;
        while (!stopRequested) {
            if (!m_target && !findTarget()) {
                pump(5);
                continue;
            }
            pingOnce();
            const double next = monotonicMs() + 3;
            while (!stopRequested && monotonicMs() < next)
                pump(3);
        }
        return true;
    }

private:
    void pingOnce()
    {
        XEvent ping{};
        ping.xclient.type = ClientMessage;
        ping.xclient.window = m_target;
        ping.xclient.message_type = m_protocols;
        ping.xclient.format = 32;
        ping.xclient.data.l[0] = static_cast<long>(m_ping);
        ping.xclient.data.l[1] = static_cast<long>(++m_sequence);
        ping.xclient.data.l[2] = static_cast<long>(m_target);
        const double sent = monotonicMs();
        XSendEvent(m_display, m_target, False, NoEventMask, &ping);
        XFlush(m_display);
        while (!stopRequested && m_target && m_answered != m_sequence)
            pump(50);
        if (m_answered == m_sequence)
            std::fprintf(m_output, "%.1f %.1f\n", sent, monotonicMs() - sent);
    }

    // The program's first window that is shown.
    bool findTarget()
    {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, m_root, &root, &parent, &children, &count))
            return false;
        for (unsigned i = 0; i < count && !m_target; ++i) {
            if (ownedAndShown(children[i]))
                m_target = children[i];
        }
        if (children)
            XFree(children);
        if (m_target)
            std::fprintf(m_output, "# window 0x%lx at %.1f\n", m_target, monotonicMs());
        return m_target != 0;
    }

    bool ownedAndShown(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const bool read = XGetWindowProperty(m_display, window, m_wmPid, 0, 1, False, XA_CARDINAL, &type,
                                             &format, &items, &after, &data)
                          == Success;
        const bool owned = read && data && items == 1 && *reinterpret_cast<long *>(data) == m_pid;
        if (data)
            XFree(data);
        XWindowAttributes attributes{};
        return owned && XGetWindowAttributes(m_display, window, &attributes)
               && attributes.map_state == IsViewable;
    }

    void pump(int waitMs)
    {
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        if (!XPending(m_display))
            poll(&connection, 1, waitMs);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            handle(event);
        }
    }

    void handle(XEvent &event)
    {
        switch (event.type) {
        case MapRequest:
            XMapWindow(m_display, event.xmaprequest.window);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent &asked = event.xconfigurerequest;
            XWindowChanges changes{asked.x,      asked.y,     asked.width, asked.height,
                                   asked.border_width, asked.above, asked.detail};
            XConfigureWindow(m_display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == m_ping)
                m_answered = static_cast<unsigned long>(event.xclient.data.l[1]);
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == m_target) {
                std::fprintf(m_output, "# window gone at %.1f\n", monotonicMs());
                m_target = 0;
            }
            break;
        default:
            break;
        }
    }

    Display *m_display;
    Window m_root;
    long m_pid;
    std::FILE *m_output;
    Atom m_wmPid;
    Atom m_protocols;
    Atom m_ping;
    Window m_target = 0;
    unsigned long m_sequence = 0;
    unsigned long m_answered = 0;
};

void requestStop(int)
{
    stopRequested = 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PID OUTPUT\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    std::FILE *output = std::fopen(argv[2], "w");
    if (!output)
        return 1;
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    XSetErrorHandler(noteXError);
    const bool watched = Watcher(display, std::atol(argv[1]), output).run();
    if (!watched)
        std::fprintf(output, "# under a window manager\n");
    std::fclose(output);
    XCloseDisplay(display);
    if (!watched)
        std::fprintf(stderr, "a window manager runs on this display: watch on a display of its own (Xvfb)\n");
    return watched ? 0 : 1;
}
