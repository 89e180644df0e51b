#pragma once

#include "app_simple/services/api_service.h"
#include "shared/widgets/screenshot_recognize_dialog.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QLabel;
struct RecognizedHoldings;

// Reads a screenshot of a broker app's holdings page into snapshot rows: the user picks or drops one
// picture, which is sent at once to the server's recognition; on success the dialog closes with the
// recognised holdings (a RecognizedHoldings in the popped value). A failure keeps the picture with the
// message and "重试".
class HoldingsRecognizeDialog : public ScreenshotRecognizeDialog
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

    void picked(const QString &path) override;
    void dropped(const QStringList &paths) override;
    QCoro::Task<Outcome> send(std::shared_ptr<RequestCancel> cancel) override;

private:
    QWidget *buildTitleRow();
    QWidget *buildPickerView(QLabel *message);
    QWidget *buildPreviewView(QLabel *message);

    // Takes a picture the user chose and recognises it, or refuses it with a message.
    void choose(const QString &path);

    ApiService m_api;
    int m_accountType;
    QString m_currencySymbol;

    QLabel *m_preview = nullptr;
};
