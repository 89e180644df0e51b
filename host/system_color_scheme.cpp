/*
 * Reads the desktop's color preference with one asynchronous D-Bus call. read() sends it and
 * passes the reply through schemeOf(), where errors, values that are no number and numbers other
 * than 1 and 2 come out as none. Without a session bus, the callback runs inside read(), before it
 * returns.
 */
#include "system_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

// A portal that is started for the call answers within a second; one that never answers is given up.
constexpr int kAnswerLimitMs = 10000;

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrap(QVariant value)
{
    // Each pass strips one layer: a number in two variants takes two passes, a bare one none.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<SystemColorScheme::Scheme> schemeOf(const QDBusMessage &reply)
{
    // A timeout or an absent portal arrives here as an error message.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint value = unwrap(reply.arguments().constFirst()).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (value == 1)
        return SystemColorScheme::Scheme::Dark;
    if (value == 2)
        return SystemColorScheme::Scheme::Light;
    return std::nullopt;
}

} // namespace

void SystemColorScheme::read(QObject *context, std::function<void(std::optional<Scheme>)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(std::nullopt);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // The watcher is a child of `context`, so destroying `context` drops the pending answer too.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerLimitMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                         // Deleted later, since the watcher is still emitting its signal here.
                         finished->deleteLater();
                         done(schemeOf(finished->reply()));
                     });
}
