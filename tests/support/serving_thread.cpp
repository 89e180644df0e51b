#include "support/serving_thread.h"

#include "support/fake_journal_server.h"
#include "support/http_connection.h"

#include <QThread>

ServingThread::ServingThread(FakeJournalServer &server)
    : m_server(server)
    , m_thread(std::make_unique<QThread>())
{
    Q_ASSERT(!server.parent());
    m_thread->setObjectName(QStringLiteral("fake journal server"));
    m_thread->start();
    m_server.moveToThread(m_thread.get());
}

ServingThread::~ServingThread()
{
    QThread *home = QThread::currentThread();
    // On the serving thread: a connection is a socket of that thread, and only its own thread may push
    // the server back. (A server that could not move, having a parent, is still here.)
    if (m_server.thread() == m_thread.get()) {
        QMetaObject::invokeMethod(
            &m_server,
            [this, home] {
                qDeleteAll(m_server.findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly));
                m_server.moveToThread(home);
            },
            Qt::BlockingQueuedConnection);
    }
    m_thread->quit();
    m_thread->wait();
}
