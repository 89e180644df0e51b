#pragma once

#include "app_simple/services/api_service.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

class FileDropArea;
class ImportDialogFoot;
class PlatformButton;
class QCheckBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class RequestCancel;
class Spinner;

// Imports a broker's delivery note (xls, xlsx or csv) into a stock account: the server reads the file,
// with its AI reader when asked, records the trades it finds and answers with a summary that the dialog
// shows. It also clears, after a confirmation, what earlier imports created. Popped with true after an
// import whose summary was shown, or after a clear; a click beside it does not close it.
class DeliveryNoteImportDialog : public OverlayDialog
{
    Q_OBJECT
public:
    struct Inputs
    {
        qint64 accountId = 0;
        QString accountName;
        bool isCredit = false;
    };

    DeliveryNoteImportDialog(ApiService api, Inputs inputs, QWidget *context);

    // True when the account's records changed.
    static QCoro::Task<bool> run(ApiService api, Inputs inputs, QWidget *context);

    // The message for a file whose name the import does not take; none when it takes it.
    static std::optional<QString> unsupportedType(const QString &fileName);

protected:
    void reject() override;

private:
    QWidget *buildPanel();
    QWidget *buildBody();
    QWidget *buildClearRow();
    QWidget *buildInputArea();
    QWidget *buildAiOption();
    QWidget *buildFooter();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void refresh();

    QCoro::Task<> pickFile();
    void onDropped(const QStringList &paths);
    void choose(const QString &path);
    QCoro::Task<> upload();
    void cancelUpload();
    QString uploadFailureText(const ApiError &error) const;
    QCoro::Task<> clearOldRecords();
    void finish();

    ApiService m_api;
    Inputs m_inputs;
    std::optional<QString> m_file;
    QString m_fileName;
    bool m_uploading = false;
    std::shared_ptr<RequestCancel> m_cancel;
    bool m_clearing = false;
    bool m_picking = false;
    bool m_useAi = false;
    QString m_error;
    std::optional<QJsonObject> m_result;
    bool m_finished = false;

    QWidget *m_inputArea = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    FileDropArea *m_dropArea = nullptr;
    QLabel *m_dropIcon = nullptr;
    QLabel *m_dropText = nullptr;
    QLabel *m_dropHint = nullptr;
    QLabel *m_errorBox = nullptr;
    QLabel *m_resultError = nullptr;
    QCheckBox *m_aiBox = nullptr;
    QWidget *m_aiLabel = nullptr;
    PlatformButton *m_clearButton = nullptr;
    Spinner *m_clearSpinner = nullptr;
    ImportDialogFoot *m_foot = nullptr;
    PlatformButton *m_cancelButton = nullptr;
    PlatformButton *m_repickButton = nullptr;
    PlatformButton *m_uploadButton = nullptr;
    Spinner *m_uploadSpinner = nullptr;
};
