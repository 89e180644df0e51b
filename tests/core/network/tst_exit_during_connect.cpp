// The program ending while the IPv4-first connector still waits for a connection it opens through the tunnel:
// the attempt, whose task nothing keeps, ends with the program, and what its frames hold goes with them.
#include "core/network/connect_tunnel.h"
#include "core/network/host_resolver.h"
#include "support/child_report.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

const QString kPendingPeerName = QStringLiteral("pending.test");

bool &pendingPeerResolverAlive()
{
    static bool alive = false;
    return alive;
}

// Resolves every name to loopback and tells when it goes. Only the tunnel and the frames of a connection attempt
// hold it, so once the tunnel has gone it lives exactly as long as an attempt's frames.
class PendingPeerResolver : public HostResolver
{
public:
    PendingPeerResolver() { pendingPeerResolverAlive() = true; }
    ~PendingPeerResolver() override { pendingPeerResolverAlive() = false; }

    QCoro::Task<Lookup> lookup(QString) override { co_return Lookup{{QHostAddress(QHostAddress::LocalHost)}, {}}; }
};

// A peer that takes no connection and refuses none: a socket listening with a queue of no connections, filled by
// one that is never accepted. The kernel drops the first packet of every later attempt, which the attempt sends
// again for minutes. Its sockets stay open until the process ends.
std::optional<quint16> fullQueuePeer()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listener, 0) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return std::nullopt;
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    if (filler < 0 || ::connect(filler, reinterpret_cast<sockaddr *>(&address), length) != 0)
        return std::nullopt;
    return ntohs(address.sin_port);
}

// Whether the kernel holds a connection attempt to the port that has sent its first packet and had no answer
// (SYN_SENT in /proc/net/tcp).
bool attemptWaitingOn(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray remote = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[2].endsWith(remote) && fields[3] == "02")
            return true;
    }
    return false;
}

// Fails the program when the attempt's frames are still there once the application object has gone.
void checkTheAttemptEndedAtExit()
{
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
        if (!pendingPeerResolverAlive())
            return;
        std::fputs("FAIL!  : the frames of the connection attempt outlived the application object\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    });
}

} // namespace

class ExitDuringConnectTest : public QObject
{
    Q_OBJECT

private slots:
    // Run as a program of its own by the next case: ends with a connection attempt of the tunnel pending.
    void endsWithAConnectionAttemptPending()
    {
        // Given a tunnel asked to connect to a peer that neither takes nor refuses the connection
        const std::optional<quint16> port = fullQueuePeer();
        QVERIFY(port);
        m_tunnel = std::make_unique<ConnectTunnel>(std::make_shared<PendingPeerResolver>(),
                                                   [](const QString &, quint16) { return true; });
        QVERIFY(m_tunnel->listen());
        checkTheAttemptEndedAtExit();
        const QNetworkProxy proxy = m_tunnel->proxy();
        m_client = std::make_unique<QTcpSocket>();
        m_client->connectToHost(QHostAddress::LocalHost, m_tunnel->port());
        m_client->write("CONNECT " + kPendingPeerName.toLatin1() + ':' + QByteArray::number(*port)
                        + " HTTP/1.1\r\nProxy-Authorization: Basic "
                        + (proxy.user() + u':' + proxy.password()).toUtf8().toBase64() + "\r\n\r\n");

        // When the program ends while the attempt waits for the peer's answer
        QTRY_VERIFY(attemptWaitingOn(*port));

        // Then (checked as the application object goes) the attempt's frames have gone
    }

    // Given a program of this test that ends while a connection attempt through the tunnel waits, then the
    // attempt ends with it: the frames that wait for the connection are destroyed, with what they hold (the
    // socket, the resolver), before the application object goes, and under the sanitizers nothing leaks.
    void theAttemptEndsWithTheProgram()
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("tst_exit_during_connect"), QStringLiteral("endsWithAConnectionAttemptPending")});

        QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 4 * TestWait::limitMs);

        const QByteArray output = program.readAll();
        QVERIFY2(ChildReport::endedWell(program, output), ChildReport::seeAbove);
        const QString passed = QStringLiteral("PASS   : ExitDuringConnectTest::endsWithAConnectionAttemptPending()");
        QVERIFY2(ChildReport::tells(program, output, passed), ChildReport::seeAbove);
    }

private:
    std::unique_ptr<ConnectTunnel> m_tunnel;
    std::unique_ptr<QTcpSocket> m_client;
};

VORNIC_TEST_GUILESS_MAIN(ExitDuringConnectTest)
#include "tst_exit_during_connect.moc"
