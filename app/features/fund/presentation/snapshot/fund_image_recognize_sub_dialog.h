#pragma once

#include "app_simple/services/api_service.h"
#include "shared/widgets/screenshot_recognize_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QStringList>

#include <optional>

class QLabel;
class QWidget;

// Reads the holdings off one screenshot of a fund platform: the user picks or drops the picture, the
// journal server's AI recognition reads it, and the reply goes back to the snapshot dialog. Only PNG,
// JPEG and WebP files within the size guard's bounds that read as pictures are sent, as they are on
// disk. Closing it while the server works drops the reply.
class FundImageRecognizeSubDialog : public ScreenshotRecognizeDialog
{
    Q_OBJECT
public:
    static constexpr int dialogWidth = 520;
    static constexpr int dialogHeight = 480;

    // The reply's data (its "positions" list the recognised holdings); none when closed otherwise.
    static QCoro::Task<std::optional<QJsonObject>> recognize(QWidget *context, ApiService api);

    FundImageRecognizeSubDialog(QWidget *context, ApiService api);

    // The request's `imageType` for a path: "png", "webp", else "jpeg".
    static QString imageTypeOf(const QString &path);
    // The message for a dropped file of another type; none for png, jpg, jpeg and webp.
    static std::optional<QString> formatRefusal(const QString &path);

    // Only the first file counts.
    void handleDroppedFiles(const QStringList &paths);
    // A file the picker returned.
    void choose(const QString &path);

protected:
    void picked(const QString &path) override;
    void dropped(const QStringList &paths) override;
    QCoro::Task<Outcome> send(std::shared_ptr<RequestCancel> cancel) override;

private:
    QWidget *buildTitleRow();
    QWidget *buildPickerView(QWidget *message);
    QWidget *buildPreviewView(QWidget *message);

    ApiService m_api;

    QLabel *m_preview = nullptr;
};
