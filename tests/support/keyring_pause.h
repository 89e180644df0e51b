#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <csignal>
#include <sys/types.h>

// Holds the session's Secret Service still (SIGSTOP) until resume() or the end of the scope, as a
// keyring busy for seconds does. Only inside the private keyring session of scripts/with-keyring
// (VORNIC_PRIVATE_KEYRING set): a desktop's own keyring is never touched.
class KeyringPause
{
public:
    KeyringPause()
    {
        if (!qEnvironmentVariableIsSet("VORNIC_PRIVATE_KEYRING"))
            return;
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        if (!bus)
            return;
        const auto pid = bus->servicePid(QStringLiteral("org.freedesktop.secrets"));
        if (!pid.isValid() || pid.value() == 0)
            return;
        m_pid = pid_t(pid.value());
        m_paused = ::kill(m_pid, SIGSTOP) == 0;
    }

    ~KeyringPause() { resume(); }

    KeyringPause(const KeyringPause &) = delete;
    KeyringPause &operator=(const KeyringPause &) = delete;

    bool isPaused() const { return m_paused; }

    void resume()
    {
        if (m_paused)
            ::kill(m_pid, SIGCONT);
        m_paused = false;
    }

private:
    pid_t m_pid = 0;
    bool m_paused = false;
};

#define REQUIRE_KEYRING_PAUSE(pause)                                                                \
    do {                                                                                            \
        if (!(pause).isPaused())                                                                    \
            QSKIP("the keyring can be paused only in the session of scripts/with-keyring");         \
    } while (false)
