#pragma once

#include "app_simple/services/api_service.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QStringList>

#include <optional>

class BusyButton;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

// Reads the holdings off one screenshot of a fund platform: the user picks or drops the picture, the
// journal server's AI recognition reads it, and the reply goes back to the snapshot dialog. Only PNG,
// JPEG and WebP files within the size guard's bounds are sent, as they are on disk. A click outside does not
// close it; closing it while the server works drops the reply.
class FundImageRecognizeSubDialog : public OverlayDialog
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

private:
    QWidget *buildPickerView();
    QWidget *buildPreviewView();
    QWidget *buildRecognizingView();
    QCoro::Task<> pickImage();
    QCoro::Task<> run();
    void setError(const QString &error);
    void showView();

    ApiService m_api;
    QString m_image;
    QByteArray m_imageBytes;
    QString m_error;
    bool m_recognizing = false;

    QStackedWidget *m_views = nullptr;
    QLabel *m_pickerError = nullptr;
    QLabel *m_preview = nullptr;
    QWidget *m_previewErrorBox = nullptr;
    QLabel *m_previewError = nullptr;
    QPushButton *m_start = nullptr;
};
