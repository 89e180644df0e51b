#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>

// The push channel: a secure web socket that delivers JSON messages with a "type".
class PushService : public QObject
{
    Q_OBJECT
public:
    static PushService &instance();

    // Opens the channel unless it is open or opening.
    QCoro::Task<> start();
    // Closes the channel and cancels any reconnect.
    void stop();
    bool isStopped() const { return m_stopped; }

signals:
    // Every decoded JSON object received on the channel.
    void events(const QJsonObject &message);

private:
    PushService() = default;
    bool m_stopped = true;
};
