#include "features/dashboard/presentation/user/user_avatar_loader.h"

#include "core/config/app_config.h"
#include "core/network/network_managers.h"
#include "core/network/reply_owner.h"
#include "core/network/reply_size_limit.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/picture_bytes.h"
#include "core/utils/worker_pools.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kTransferTimeoutMsecs = 15000;

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMsecs);
    // Without authorities of the deployment's own the platform's default applies: making a
    // configuration loads the TLS library, which a plain address does not need.
    const QList<QSslCertificate> extra = AppConfig::current().extraCaCertificates();
    if (extra.isEmpty())
        return request;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(extra);
    request.setSslConfiguration(ssl);
    return request;
}

// Runs on a worker: the picture within the avatar's bounds, null when the bytes give none or the read was
// given up.
QImage decoded(const QByteArray &bytes, const PictureMemory::Stop &stop)
{
    const QSize bounds(UserAvatarLoader::decodeSide, UserAvatarLoader::decodeSide);
    return PictureBytes::read(bytes, bounds, stop).value_or(QImage());
}

} // namespace

UserAvatarLoader::UserAvatarLoader(QObject *parent, std::chrono::milliseconds deadline)
    : QObject(parent),
      m_deadline(deadline)
{
}

UserAvatarLoader::Picture UserAvatarLoader::picture(const QString &url)
{
    const auto known = m_pictures.constFind(url);
    if (known != m_pictures.constEnd())
        return *known;
    m_pictures.insert(url, Picture{});
    fetch(url);
    return m_pictures.value(url);
}

QCoro::Task<> UserAvatarLoader::fetch(QString url)
{
    QPointer guard(this);
    const QUrl address(url);
    if (!isWebAddress(address)) {
        settle(url, Picture{Status::Failed, {}});
        co_return;
    }
    const ReplyOwner reply(NetworkManagers::pictures().get(requestFor(address)));
    QNetworkReply *raw = reply.get();
    const std::shared_ptr<QByteArray> body = ReplySizeLimit::collect(raw, maxBytes, {});
    QTimer::singleShot(m_deadline, raw, [raw] { raw->abort(); });
    co_await EndsAtExit::finished(raw);
    if (!guard)
        co_return;
    if (reply->error() != QNetworkReply::NoError) {
        settle(url, Picture{Status::Failed, {}});
        co_return;
    }
    // A server's picture of tens of megapixels takes most of a second to read even scaled: a worker reads
    // it while the window turns, and a loader gone meanwhile takes nothing.
    QFuture<QImage> decoding = QtConcurrent::run(&WorkerPools::pictures(), &decoded, *body, m_stop);
    co_await EndsAtExit::finished(decoding);
    if (!guard)
        co_return;
    const QImage image = decoding.result();
    settle(url,
           image.isNull() ? Picture{Status::Failed, {}} : Picture{Status::Loaded, QPixmap::fromImage(image)});
}

void UserAvatarLoader::settle(const QString &url, Picture picture)
{
    m_pictures.insert(url, std::move(picture));
    emit changed();
}
