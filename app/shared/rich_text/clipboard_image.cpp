#include "shared/rich_text/clipboard_image.h"

#include "core/utils/ends_at_exit.h"
#include "core/utils/worker_pools.h"

#ifdef Q_OS_WIN
#include <QProcess>
#else
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#endif

namespace {

#ifndef Q_OS_WIN
bool hasPictureExtension(const QString &path)
{
    static const QStringList endings{QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                     QStringLiteral(".gif"), QStringLiteral(".webp"), QStringLiteral(".bmp")};
    for (const QString &ending : endings) {
        if (path.endsWith(ending, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The types of encoded picture taken as they are, in this order: the formats a note's picture may have.
const char *const kEncodedPictureTypes[] = {"image/png", "image/jpeg", "image/webp", "image/gif", "image/bmp"};

// What the clipboard offers as a picture: its bytes, taken as they are, or a bitmap copied in this
// program, still to be made a PNG of.
struct OfferedPicture
{
    QByteArray bytes;
    QImage bitmap;
    // The bytes came under a picture type a note does not take (TIFF, an icon ...).
    bool ofAnotherType = false;
};

// Runs on a worker: the bitmap as PNG; empty when it cannot be made.
QByteArray convertedToPng(const OfferedPicture &offered)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!offered.bitmap.save(&buffer, "PNG"))
        return {};
    return png;
}

// Converts on a worker: a screenshot of tens of megapixels takes seconds to encode, which the window's
// thread would spend frozen. The result is read from the future once it is done (a QFuture's result
// handed straight from co_await to co_return is freed twice with g++ 12 and QCoro 0.8).
QCoro::Task<std::optional<ClipboardImageBytes>> convertedAside(OfferedPicture offered)
{
    QFuture<QByteArray> done
        = QtConcurrent::run(&WorkerPools::pictures(), &convertedToPng, std::move(offered));
    co_await EndsAtExit::finished(done);
    const QByteArray png = done.result();
    if (png.isEmpty())
        co_return std::nullopt;
    co_return ClipboardImageBytes{png};
}

std::optional<QByteArray> encodedPictureOf(const QMimeData *data)
{
    for (const char *type : kEncodedPictureTypes) {
        if (!data->hasFormat(QLatin1String(type)))
            continue;
        const QByteArray bytes = data->data(QLatin1String(type));
        if (!bytes.isEmpty())
            return bytes;
    }
    return std::nullopt;
}

// A bitmap, taken without decoding anything here. Another program's bitmap is bytes of some picture
// type: those bytes are taken as they are, for the project's readers to read within their bounds or to
// refuse (Qt would decode a TIFF of any size, and QMimeData::imageData() would do it on this thread).
// This program's own is a QImage already, which costs a reference; another program's is never asked for.
std::optional<OfferedPicture> bitmapOf(const QMimeData *data)
{
    if (!data->hasImage())
        return std::nullopt;
    bool offersBytes = false;
    for (const QString &type : data->formats()) {
        if (!type.startsWith(QStringLiteral("image/")))
            continue;
        offersBytes = true;
        QByteArray bytes = data->data(type);
        if (!bytes.isEmpty())
            return OfferedPicture{std::move(bytes), {}, true};
    }
    if (offersBytes)
        return std::nullopt;
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return std::nullopt;
    return OfferedPicture{{}, std::move(image)};
}

std::optional<QByteArray> firstPictureFileOf(const QMimeData *data)
{
    if (!data->hasUrls() || data->urls().isEmpty())
        return std::nullopt;
    const QUrl first = data->urls().constFirst();
    if (!first.isLocalFile() || !hasPictureExtension(first.toLocalFile()))
        return std::nullopt;
    QFile file(first.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(ClipboardImage::fileReadLimit);
}

// The picture in clipboard data: encoded picture bytes first, as they are, else a bitmap, else the first
// copied file named like a picture. Nothing is decoded here, on the window's thread.
std::optional<OfferedPicture> offeredPicture(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    if (std::optional<QByteArray> encoded = encodedPictureOf(data))
        return OfferedPicture{std::move(*encoded), {}};
    if (std::optional<OfferedPicture> bitmap = bitmapOf(data))
        return bitmap;
    if (std::optional<QByteArray> file = firstPictureFileOf(data))
        return OfferedPicture{std::move(*file), {}};
    return std::nullopt;
}
#else
// Writes the clipboard's picture as one Base64 text, and nothing when it holds none.
const char *const kClipboardScript = R"ps(
Add-Type -AssemblyName System.Windows.Forms
Add-Type -AssemblyName System.Drawing
$data = [System.Windows.Forms.Clipboard]::GetDataObject()
$bytes = $null
if ($data -ne $null) {
  if ($data.ContainsImage()) {
    $image = [System.Windows.Forms.Clipboard]::GetImage()
    $stream = New-Object System.IO.MemoryStream
    $image.Save($stream, [System.Drawing.Imaging.ImageFormat]::Png)
    $bytes = $stream.ToArray()
  } elseif ($data.GetDataPresent('PNG')) {
    $png = $data.GetData('PNG')
    $stream = New-Object System.IO.MemoryStream
    $png.CopyTo($stream)
    $bytes = $stream.ToArray()
  } elseif ($data.ContainsFileDropList()) {
    $files = $data.GetFileDropList()
    if ($files.Count -gt 0) {
      $file = $files[0]
      if ($file -match '\.(png|jpg|jpeg|gif|webp|bmp)$') {
        $bytes = [System.IO.File]::ReadAllBytes($file)
      }
    }
  }
}
if ($bytes -ne $null) { [Console]::Out.Write([Convert]::ToBase64String($bytes)) }
)ps";

QCoro::Task<std::optional<ClipboardImageBytes>> readWithPowerShell()
{
    QProcess process;
    process.start(QStringLiteral("powershell.exe"),
                  {QStringLiteral("-NoProfile"), QStringLiteral("-Command"), QString::fromLatin1(kClipboardScript)});
    co_await EndsAtExit::started(process);
    co_await EndsAtExit::finished(process);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        co_return std::nullopt;
    const QByteArray output = process.readAllStandardOutput().trimmed();
    if (output.isEmpty())
        co_return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(output, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        co_return std::nullopt;
    co_return ClipboardImageBytes{*decoded};
}
#endif

} // namespace

QCoro::Task<std::optional<ClipboardImageBytes>> ClipboardImage::getClipboardImageBytes()
{
#ifdef Q_OS_WIN
    const std::optional<ClipboardImageBytes> read = co_await readWithPowerShell();
    co_return read;
#else
    const std::optional<OfferedPicture> offered = offeredPicture(QGuiApplication::clipboard()->mimeData());
    if (!offered)
        co_return std::nullopt;
    if (offered->bitmap.isNull())
        co_return ClipboardImageBytes{offered->bytes, offered->ofAnotherType};
    QCoro::Task<std::optional<ClipboardImageBytes>> converting = convertedAside(*offered);
    const std::optional<ClipboardImageBytes> converted = co_await converting;
    co_return converted;
#endif
}
