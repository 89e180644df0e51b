#pragma once

#include <memory>

class FakeJournalServer;
class QThread;

// While it lives, a FakeJournalServer answers on a thread of its own with its own event loop: its
// connections, their TLS and the writing of its replies cost the test's thread nothing, as a real server
// on another machine costs the program nothing. A benchmark of what the window's thread is held for uses
// it so that it times only the program. The server's routes and log stay usable from the test's thread;
// its handlers run on the serving thread (they must touch nothing of the test's thread), and its signals
// reach receivers of the test's thread queued.
class ServingThread
{
public:
    // `server` listens already and has no parent; it moves to the new thread.
    explicit ServingThread(FakeJournalServer &server);
    // Closes the server's connections on its thread and brings it back to the thread that made this.
    ~ServingThread();

    ServingThread(const ServingThread &) = delete;
    ServingThread &operator=(const ServingThread &) = delete;

private:
    FakeJournalServer &m_server;
    std::unique_ptr<QThread> m_thread;
};
