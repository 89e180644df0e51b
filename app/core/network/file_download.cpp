#include "core/network/file_download.h"

#include "core/network/reply_owner.h"
#include "core/platform/platform_paths.h"
#include "core/utils/ends_at_exit.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QRegularExpression>

namespace {

// What the network layer may hold for one download before it stops reading the socket.
constexpr qint64 kDownloadReadBuffer = 256 * 1024;

struct ContentRange
{
    qint64 first = 0;
    qint64 last = 0;
    qint64 total = 0;
};

// "bytes 300-999/1000"; none for any other form (an unknown total, "*", included).
std::optional<ContentRange> contentRangeOf(const QByteArray &header)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^bytes (\d{1,18})-(\d{1,18})/(\d{1,18})$)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    return ContentRange{match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                        match.captured(3).toLongLong()};
}

qint64 contentLengthOf(const QNetworkReply *reply)
{
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && length > 0 ? length : 0;
}

std::optional<int> statusOf(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional(status.toInt()) : std::nullopt;
}

} // namespace

FileDownload::FileDownload(QNetworkAccessManager &network, QString path, Limits limits, QObject *parent)
    : QObject(parent),
      m_network(network),
      m_path(std::move(path)),
      m_limits(limits)
{
}

FileDownload::~FileDownload() = default;

QCoro::Task<FileDownload::Result> FileDownload::get(Request request)
{
    m_request = std::move(request);
    QNetworkRequest http = DownloadPolicy::requestFor(m_request.url);
    if (m_request.resumeFrom > 0) {
        http.setRawHeader("Range", "bytes=" + QByteArray::number(m_request.resumeFrom) + "-");
        http.setRawHeader("If-Range", m_request.validator);
    }
    ReplyOwner reply(DownloadPolicy::watch(m_network.get(http), m_limits.connect, m_limits.receive));
    reply->setReadBufferSize(kDownloadReadBuffer);
    m_reply = reply.get();
    connect(reply.get(), &QNetworkReply::metaDataChanged, this, &FileDownload::begin);
    connect(reply.get(), &QNetworkReply::readyRead, this, &FileDownload::receive);
    const QPointer<FileDownload> guard(this);
    co_await EndsAtExit::finished(reply.get());
    if (!guard)
        co_return Result{};
    if (reply->isOpen() && reply->bytesAvailable() > 0)
        receive();
    co_return finish();
}

void FileDownload::abort()
{
    if (m_reply)
        m_reply->abort();
}

// Decides, once the reply's status and headers are known, where its bytes go and how many may come.
void FileDownload::begin()
{
    const int status = statusOf(m_reply).value_or(0);
    if (m_file || m_stop || status < 200 || status > 299)
        return;
    qint64 from = 0;
    qint64 total = m_request.knownTotal;
    if (status == 206) {
        // The bytes must continue the file exactly, or be the file again from its first byte, and be the
        // rest of a whole of the length known beforehand.
        const std::optional<ContentRange> range = contentRangeOf(m_reply->rawHeader("Content-Range"));
        const bool fits = range && (range->first == m_request.resumeFrom || range->first == 0)
                          && range->last == range->total - 1 && range->first <= range->last
                          && (total == 0 || range->total == total);
        if (!fits) {
            stop(Outcome::RangeMismatch);
            return;
        }
        from = range->first;
        total = range->total;
    } else {
        const qint64 length = contentLengthOf(m_reply);
        if (length > 0 && total > 0 && length != total) {
            stop(Outcome::LengthMismatch);
            return;
        }
        total = total > 0 ? total : length;
    }
    if (total > m_limits.maxBytes) {
        stop(Outcome::OverCap);
        return;
    }
    m_total = total;
    m_size = from;
    m_file = PlatformPaths::openForWriting(m_path, from > 0);
    if (!m_file)
        stop(Outcome::WriteFailed);
}

void FileDownload::receive()
{
    const QByteArray chunk = m_reply->readAll();
    if (m_stop || chunk.isEmpty())
        return;
    if (!m_file) {
        // The body of a reply that is not the file (an error page) is dropped, but not without end.
        m_discarded += chunk.size();
        if (m_discarded > m_limits.maxBytes)
            stop(Outcome::OverCap);
        return;
    }
    const qint64 limit = m_total > 0 ? m_total : m_limits.maxBytes;
    if (chunk.size() > limit - m_size) {
        stop(m_total > 0 ? Outcome::PastLength : Outcome::OverCap);
        return;
    }
    // Flushed as it comes: what arrived is on disk (a resumed download starts from the file's size), and
    // a full disk stops the download at once rather than when it ends.
    if (m_file->write(chunk) != chunk.size() || !m_file->flush()) {
        stop(Outcome::WriteFailed);
        return;
    }
    m_size += chunk.size();
    emit progress(m_size, m_total);
}

// The reply ends on a later turn of the event loop: ending it here could end the download, and with it
// this object, inside one of its own slots.
void FileDownload::stop(Outcome outcome)
{
    m_stop = outcome;
    m_file.reset();
    QMetaObject::invokeMethod(m_reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
}

FileDownload::Result FileDownload::finish()
{
    Result result;
    result.size = m_size;
    result.total = m_total;
    result.status = statusOf(m_reply);
    result.error = m_reply->error();
    result.errorString = m_reply->errorString();
    result.timedOut = DownloadPolicy::timedOut(m_reply);
    result.unsafeRedirect = DownloadPolicy::wasUnsafeRedirect(m_reply);
    const bool opened = m_file != nullptr;
    const bool flushed = opened && m_file->flush();
    m_file.reset();
    if (m_stop)
        result.outcome = *m_stop;
    else if (result.error != QNetworkReply::NoError || !opened)
        result.outcome = Outcome::Failed;
    else if (!flushed)
        result.outcome = Outcome::WriteFailed;
    else if (m_total > 0 && m_size != m_total)
        result.outcome = Outcome::Short;
    else
        result.outcome = Outcome::Complete;
    return result;
}
