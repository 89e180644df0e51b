// The program ending while a coroutine waits for a reply of one of the application's network managers: the
// wait ends with the program, the coroutine's frame goes with what it holds (the reply), and the manager's
// thread ends before the application object has gone.
#include "core/network/network_managers.h"
#include "core/utils/ends_at_exit.h"
#include "support/child_report.h"
#include "support/fake_journal_server.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool &waitingFrameAlive()
{
    static bool alive = false;
    return alive;
}

// Lives in the waiting coroutine's frame and tells when that frame goes.
struct FrameMark
{
    FrameMark() { waitingFrameAlive() = true; }
    ~FrameMark() { waitingFrameAlive() = false; }
    FrameMark(const FrameMark &) = delete;
    FrameMark &operator=(const FrameMark &) = delete;
};

// A request whose task nothing keeps, as the program's own are: it waits for the answer, and holds its reply.
QCoro::Task<> awaitAnswer(QUrl url)
{
    const FrameMark mark;
    const std::unique_ptr<QNetworkReply> reply(NetworkManagers::pictures().get(QNetworkRequest(url)));
    co_await EndsAtExit::finished(reply.get());
}

// Fails the program when the waiting frame is still there once the application object has gone.
void checkTheWaitEndedAtExit()
{
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
        if (!waitingFrameAlive())
            return;
        std::fputs("FAIL!  : the frame waiting for the reply outlived the application object\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    });
}

} // namespace

class EndsAtExitTest : public QObject
{
    Q_OBJECT

private slots:
    // Run as a program of its own by the next case: ends while a request waits for an answer held back.
    void endsWithAReplyAwaited()
    {
        // Given a request of the application's manager whose answer the server holds back
        m_server = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Http);
        QVERIFY2(m_server->listen(), qPrintable(m_server->errorString()));
        m_server->setReply("GET", QStringLiteral("/held"), FakeReply::envelope(QJsonValue()).heldBack());
        checkTheWaitEndedAtExit();
        awaitAnswer(m_server->url(QStringLiteral("/held")));

        // When the program ends while the coroutine waits for it
        QTRY_VERIFY2(m_server->heldCount() == 1, "the request held by the server");
        QVERIFY(waitingFrameAlive());

        // Then (checked as the application object goes) the frame has gone, and so has the manager's thread
        // (ThreadsAtExit)
    }

    // Given a program of this test that ends while a coroutine waits for a reply, then the wait ends with it:
    // its frame is destroyed, with the reply it holds, and the manager's thread ends, before the application
    // object goes.
    void theWaitEndsWithTheProgram()
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("tst_ends_at_exit"), QStringLiteral("endsWithAReplyAwaited")});

        QTRY_VERIFY2_WITH_TIMEOUT(program.state() == QProcess::NotRunning, "the program's end",
                                  4 * TestWait::limitMs);

        const QByteArray output = program.readAll();
        QVERIFY2(ChildReport::endedWell(program, output), ChildReport::seeAbove);
        const QString passed = QStringLiteral("PASS   : EndsAtExitTest::endsWithAReplyAwaited()");
        QVERIFY2(ChildReport::tells(program, output, passed), ChildReport::seeAbove);
    }

private:
    std::unique_ptr<FakeJournalServer> m_server;
};

VORNIC_TEST_GUILESS_MAIN(EndsAtExitTest)
#include "tst_ends_at_exit.moc"
