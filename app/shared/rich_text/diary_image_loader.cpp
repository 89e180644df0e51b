#include "shared/rich_text/diary_image_loader.h"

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

constexpr int kTransferTimeoutMsecs = 30000;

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

// Downloads the bytes at `url`; empty when the download failed, was too large or had not ended by
// `deadline`.
QCoro::Task<QByteArray> download(QUrl url, std::chrono::milliseconds deadline)
{
    const ReplyOwner reply(NetworkManagers::pictures().get(requestFor(url)));
    QNetworkReply *raw = reply.get();
    const std::shared_ptr<QByteArray> body = ReplySizeLimit::collect(raw, DiaryImageLoader::maxBytes, {});
    QTimer::singleShot(deadline, raw, [raw] { raw->abort(); });
    co_await EndsAtExit::finished(raw);
    if (reply->error() != QNetworkReply::NoError)
        co_return QByteArray();
    co_return std::move(*body);
}

// Runs on a worker: the picture within `bounds`, null when the bytes give none or the read was given up.
QImage decoded(const QByteArray &bytes, QSize bounds, const PictureMemory::Stop &stop)
{
    return PictureBytes::read(bytes, bounds, stop).value_or(QImage());
}

// Decodes on a worker: a picture of tens of megapixels takes about a second to read even scaled, which
// the window's thread would spend frozen. The result is read from the future once it is done (a QFuture's
// result handed straight from co_await to co_return is freed twice with g++ 12 and QCoro 0.8).
QCoro::Task<QImage> decodedAside(QByteArray bytes, QSize bounds, PictureMemory::Stop stop)
{
    QFuture<QImage> done
        = QtConcurrent::run(&WorkerPools::pictures(), &decoded, std::move(bytes), bounds, stop);
    co_await EndsAtExit::finished(done);
    const QImage image = done.result();
    co_return image;
}

} // namespace

DiaryImageLoader::DiaryImageLoader(QObject *parent, std::chrono::milliseconds deadline)
    : QObject(parent),
      m_deadline(deadline)
{
}

bool DiaryImageLoader::isWebAddress(const QString &address)
{
    const QUrl url(address);
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

DiaryImageLoader::Picture DiaryImageLoader::picture(const QString &address)
{
    const auto known = m_pictures.constFind(address);
    if (known != m_pictures.constEnd())
        return *known;
    if (!isWebAddress(address)) {
        m_pictures.insert(address, Picture{Status::Failed, {}});
        return m_pictures.value(address);
    }
    m_pictures.insert(address, Picture{});
    fetch(address);
    return m_pictures.value(address);
}

// The reply always arrives after the caller's turn of the event loop, so the change is never
// reported while a document is being laid out. A loader gone while its picture is decoded takes nothing.
QCoro::Task<> DiaryImageLoader::fetch(QString address)
{
    QPointer guard(this);
    QByteArray bytes = co_await download(QUrl(address), m_deadline);
    if (!guard)
        co_return;
    QCoro::Task<QImage> decoding
        = decodedAside(std::move(bytes), QSize(decodeWidth, PictureBytes::anySize.height()), m_stop);
    const QImage image = co_await decoding;
    if (!guard)
        co_return;
    m_pictures.insert(address, image.isNull() ? Picture{Status::Failed, {}} : Picture{Status::Loaded, image});
    emit pictureChanged(address);
}

QCoro::Task<DiaryImageLoader::FullPicture> DiaryImageLoader::loadFull(QString address,
                                                                      PictureMemory::Stop stop)
{
    if (!isWebAddress(address))
        co_return FullPicture{};
    QByteArray bytes = co_await download(QUrl(address), m_deadline);
    QCoro::Task<QImage> decoding
        = decodedAside(std::move(bytes), QSize(previewLongSide, previewLongSide), std::move(stop));
    const QImage image = co_await decoding;
    co_return FullPicture{image};
}
