#include "shared/rich_text/clipboard_image.h"

#include "core/utils/ends_at_exit.h"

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

// What the clipboard offers as a picture: a copied bitmap, still to be encoded, or the bytes of one.
struct OfferedPicture
{
    QImage bitmap;
    QByteArray bytes;
};

// Runs on a worker: the bitmap as PNG, empty when it cannot be encoded.
QByteArray encodedAsPng(const QImage &bitmap)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, "PNG"))
        return {};
    return png;
}

// Encodes on a worker: a screenshot of tens of megapixels takes seconds to encode, which the window's
// thread would spend frozen. The result is read from the future once it is done (a QFuture's result
// handed straight from co_await to co_return is freed twice with g++ 12 and QCoro 0.8).
QCoro::Task<std::optional<ClipboardImageBytes>> encodedAside(QImage bitmap)
{
    QFuture<QByteArray> done = QtConcurrent::run(&encodedAsPng, std::move(bitmap));
    co_await EndsAtExit::finished(done);
    const QByteArray png = done.result();
    if (png.isEmpty())
        co_return std::nullopt;
    co_return ClipboardImageBytes{png};
}

std::optional<QImage> bitmapOf(const QMimeData *data)
{
    if (!data->hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return std::nullopt;
    return image;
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

// The picture in clipboard data: a copied bitmap first, else data offered as a PNG picture, else the first
// copied file named like a picture.
std::optional<OfferedPicture> offeredPicture(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    if (std::optional<QImage> bitmap = bitmapOf(data))
        return OfferedPicture{std::move(*bitmap), {}};
    const QByteArray png = data->data(QStringLiteral("image/png"));
    if (!png.isEmpty())
        return OfferedPicture{{}, png};
    if (std::optional<QByteArray> file = firstPictureFileOf(data))
        return OfferedPicture{{}, std::move(*file)};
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
        co_return ClipboardImageBytes{offered->bytes};
    QCoro::Task<std::optional<ClipboardImageBytes>> encoding = encodedAside(offered->bitmap);
    const std::optional<ClipboardImageBytes> encoded = co_await encoding;
    co_return encoded;
#endif
}
