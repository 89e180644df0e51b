#pragma once

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A loopback port that no server listens on, so that a connection to it is refused. It stays bound while the
// object lives: a port found free and let go at once could be taken meanwhile, on a machine running other
// suites, by another program or as the own end of an outgoing connection (a client's attempt to reach it among
// them, which then met itself). A plain socket, bound and never listening: no Qt object outlives the
// application when one is held for the whole program.
class RefusingPort
{
public:
    RefusingPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_socket < 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RefusingPort() { release(); }
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    // 0 when no port could be bound.
    quint16 port() const { return m_port; }
    // Lets the port go, for a server to listen on it at once.
    void release()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    // One held for the whole test program, for the tests that only need their connections refused.
    static quint16 held()
    {
        static RefusingPort port;
        return port.port();
    }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};
