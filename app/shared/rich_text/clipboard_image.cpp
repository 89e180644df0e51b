#include "shared/rich_text/clipboard_image.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#ifdef Q_OS_WIN
#include "core/utils/ends_at_exit.h"

#include <QProcess>
#endif

namespace {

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

std::optional<ClipboardImageBytes> bitmapOf(const QMimeData *data)
{
    if (!data->hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return ClipboardImageBytes{png};
}

std::optional<ClipboardImageBytes> firstPictureFileOf(const QMimeData *data)
{
    if (!data->hasUrls() || data->urls().isEmpty())
        return std::nullopt;
    const QUrl first = data->urls().constFirst();
    if (!first.isLocalFile() || !hasPictureExtension(first.toLocalFile()))
        return std::nullopt;
    QFile file(first.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ClipboardImageBytes{file.read(ClipboardImage::fileReadLimit)};
}

#ifdef Q_OS_WIN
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

std::optional<ClipboardImageBytes> ClipboardImage::fromMimeData(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    if (auto bitmap = bitmapOf(data))
        return bitmap;
    const QByteArray png = data->data(QStringLiteral("image/png"));
    if (!png.isEmpty())
        return ClipboardImageBytes{png};
    return firstPictureFileOf(data);
}

QCoro::Task<std::optional<ClipboardImageBytes>> ClipboardImage::getClipboardImageBytes()
{
#ifdef Q_OS_WIN
    const std::optional<ClipboardImageBytes> read = co_await readWithPowerShell();
    co_return read;
#else
    co_return fromMimeData(QGuiApplication::clipboard()->mimeData());
#endif
}
