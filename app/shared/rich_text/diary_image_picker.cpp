#include "shared/rich_text/diary_image_picker.h"

#include "core/network/diary_image_server.h"
#include "core/platform/platform_paths.h"
#include "core/utils/clock.h"
#include "shared/rich_text/clipboard_image.h"
#include "shared/rich_text/diary_image_compressor.h"
#include "shared/rich_text/diary_image_urls.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/widgets/file_picker.h"
#include "shared/widgets/floating_note.h"

#include <QFileInfo>

#include <chrono>

namespace {

constexpr std::chrono::seconds kNoticeTime{2};

// The picked file's path; none when the user cancels.
QCoro::Task<std::optional<QString>> pickDiaryImageFile(QPointer<QWidget> context)
{
    return FilePicker::pickFile(context ? context->window() : nullptr, QStringLiteral("选择图片"),
                                QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"),
                                QStringLiteral("diaryImageFileDialog"));
}

// What a picture picked from a file and one pasted from the clipboard are told apart by: the notices for
// bytes that are no picture, for a picture too large to decode and for one cut short, and the one
// before an upload's failure text.
struct PictureSource
{
    QString notAPicture;
    QString tooLarge;
    QString incomplete;
    QString failedUpload;

    QString refusal(PictureBytes::Refusal why) const
    {
        switch (why) {
        case PictureBytes::Refusal::TooLarge:
            return tooLarge;
        case PictureBytes::Refusal::Incomplete:
            return incomplete;
        case PictureBytes::Refusal::NotAPicture:
        // Not shown: a read is stopped only once its note has gone.
        case PictureBytes::Refusal::Stopped:
            break;
        }
        return notAPicture;
    }
};

const PictureSource kPickedFile{QStringLiteral("所选的文件不是图片，没有上传"),
                                QStringLiteral("所选的图片尺寸过大，没有上传"),
                                QStringLiteral("所选的图片文件不完整，没有上传"),
                                QStringLiteral("图片上传失败: ")};
const PictureSource kPastedData{QStringLiteral("剪贴板中的内容不是图片，没有上传"),
                                QStringLiteral("剪贴板中的图片尺寸过大，没有上传"),
                                QStringLiteral("剪贴板中的图片不完整，没有上传"),
                                QStringLiteral("粘贴图片失败: ")};
// Bytes another program offered under a picture type a note does not take, in which the readers found no
// kind of theirs: a picture, but not one a note may hold.
const QString kPastedOfAnotherType
    = QStringLiteral("剪贴板中的图片格式不受支持（仅支持 PNG、JPG、GIF、WebP、BMP），没有上传");

// Checks, uploads and inserts, telling the user how it goes. Bytes that do not decode as a picture, or
// a picture too large to decode, are refused before anything is sent; a picture whose note was closed
// while it was read (on a worker) is dropped unsent; one that has nowhere to go any more once it is up
// is deleted from the server again.
QCoro::Task<> uploadAndInsert(DiaryImageServer server, QPointer<QWidget> context,
                              QPointer<RichTextController> controller, QByteArray bytes, QString name,
                              PictureSource source)
{
    FloatingNote::showAlone(context, QStringLiteral("图片上传中…"), kNoticeTime);
    // A read still queued or waiting for memory when its note goes is given up.
    const std::expected<DiaryUploadCandidate, PictureBytes::Refusal> candidate
        = co_await DiaryImageCompressor::prepareUploadBytes(bytes, name,
                                                            PictureMemory::Stop::whenGone(controller));
    if (!candidate && candidate.error() == PictureBytes::Refusal::Stopped)
        co_return;
    if (!candidate) {
        FloatingNote::showAlone(context, source.refusal(candidate.error()), kNoticeTime);
        co_return;
    }
    if (!controller)
        co_return;
    const DiaryImageServer::Upload uploaded = co_await server.upload(candidate->bytes, candidate->name);
    if (!uploaded.address) {
        FloatingNote::showAlone(context, source.failedUpload + uploaded.failure, kNoticeTime);
        co_return;
    }
    if (DiaryImagePicker::insertImageEmbed(controller, *uploaded.address))
        FloatingNote::showAlone(context, QStringLiteral("图片已插入"), kNoticeTime);
    else
        DiaryImageUrls::deleteDiaryImages(server, {*uploaded.address});
}

} // namespace

QCoro::Task<> DiaryImagePicker::pickAndInsertDiaryImage(DiaryImageServer server, QPointer<QWidget> context,
                                                        QPointer<RichTextController> controller)
{
    const std::optional<QString> path = co_await pickDiaryImageFile(context);
    if (path)
        co_await insertPickedFile(server, context, controller, *path);
}

QCoro::Task<> DiaryImagePicker::insertPickedFile(DiaryImageServer server, QPointer<QWidget> context,
                                                 QPointer<RichTextController> controller, QString path)
{
    if (QFileInfo(path).size() > maxBytes) {
        FloatingNote::showAlone(context, QStringLiteral("单张图片不能超过10MB"), kNoticeTime);
        co_return;
    }
    // Only a regular file is read, and no further than the limit: a pipe or a device named like a
    // picture reports no size and would block or never end.
    const std::optional<QByteArray> bytes = PlatformPaths::readRegularFile(path, maxBytes);
    if (!bytes) {
        FloatingNote::showAlone(context, QStringLiteral("读取图片失败"), kNoticeTime);
        co_return;
    }
    co_await uploadAndInsert(server, context, controller, *bytes, QFileInfo(path).fileName(), kPickedFile);
}

QCoro::Task<bool> DiaryImagePicker::pasteImageFromClipboard(DiaryImageServer server,
                                                            QPointer<QWidget> context,
                                                            QPointer<RichTextController> controller)
{
    if (!context)
        co_return false;
    const std::optional<ClipboardImageBytes> picture = co_await ClipboardImage::getClipboardImageBytes();
    if (!picture)
        co_return false;
    if (picture->bytes.size() > maxBytes) {
        FloatingNote::showAlone(context, QStringLiteral("剪贴板图片过大（超过10MB）"), kNoticeTime);
        co_return true;
    }
    PictureSource source = kPastedData;
    if (picture->ofAnotherType)
        source.notAPicture = kPastedOfAnotherType;
    co_await uploadAndInsert(server, context, controller, picture->bytes,
                             clipboardFileName(Clock::nowMsecs()), source);
    co_return true;
}

bool DiaryImagePicker::insertImageEmbed(RichTextController *controller, const QString &address)
{
    if (!controller || controller->isReadOnly())
        return false;
    const RichTextSelection selection = controller->selection();
    if (!selection.isValid()) {
        controller->replaceWithImage(0, 0, address, RichTextSelection::collapsed(1));
        return true;
    }
    const int start = selection.start();
    controller->replaceWithImage(start, selection.end() - start, address, RichTextSelection::collapsed(start + 1));
    return true;
}

QString DiaryImagePicker::clipboardFileName(qint64 epochMsecs)
{
    return QStringLiteral("clipboard_%1.png").arg(epochMsecs);
}
