#pragma once

#include "app_simple/services/api_service.h"
#include "shared/widgets/overlay_dialog.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
struct RecognizedHoldings;

// Reads a screenshot of a broker app's holdings page into snapshot rows: the user picks or drops one
// picture, which is sent at once to the server's recognition; on success the dialog closes with the
// recognised holdings (a RecognizedHoldings in the popped value). A failure keeps the picture with the
// message and "重试". A click beside it does not close it.
class HoldingsRecognizeDialog : public OverlayDialog
{
    Q_OBJECT
public:
    // The account's own type and currency symbol go with the picture.
    HoldingsRecognizeDialog(ApiService api, int accountType, QString currencySymbol, QWidget *context);

    // The recognised holdings, or none when the dialog was closed otherwise.
    static QCoro::Task<std::optional<RecognizedHoldings>> recognize(ApiService api, int accountType,
                                                                    QString currencySymbol, QWidget *context);

    // The message for a picture whose file name the recognition does not take; none when it takes it.
    static std::optional<QString> unsupportedType(const QString &path);

private:
    QWidget *buildPanel();
    QWidget *buildPickerView();
    QWidget *buildPreviewView();
    QWidget *buildRecognizingView();
    void refresh();
    void setError(const QString &text);

    QCoro::Task<> pickImage();
    void onDropped(const QStringList &paths);
    // Takes a picture the user chose and recognises it, or refuses it with a message.
    void choose(const QString &path);
    QCoro::Task<> recognizeImage();

    ApiService m_api;
    int m_accountType;
    QString m_currencySymbol;
    std::optional<QString> m_imagePath;
    QByteArray m_imageBytes;
    bool m_recognizing = false;
    bool m_picking = false;
    QString m_error;

    QStackedWidget *m_views = nullptr;
    QLabel *m_pickerError = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_previewError = nullptr;
    QPushButton *m_retry = nullptr;
};
