#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/account_type.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

// Reads the trades off one screenshot of a broker's or fund platform's trade list: the user picks a
// picture (refused when too large) or drops one (the first file, taken as it is), it is sent at once
// to the journal server's AI recognition, and the dialog closes with the reply's data. A failure keeps
// the picture with the message and "重试". The stock and single-fund kinds refuse a screenshot of
// another security. A click beside the dialog does not close it; its close button does at any time,
// and a reply that comes after that is dropped.
class TradeImageRecognizeDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int dialogWidth = 520;
    static constexpr int dialogHeight = 480;
    // The account type told to the recognition with a stock's screenshot: the service reads every
    // market's trade list alike, so the pages of all stock accounts send the A-share type.
    static constexpr int stockScreenshotAccountType = AccountType::AShares;
    static constexpr int fundAccountType = AccountType::Fund;

    // What the recognised code is held against.
    struct Target
    {
        enum class Kind { Funds, Stock, SingleFund };
        Kind kind = Kind::Funds;
        qint64 accountId = 0;
        QString code{};
        QString name{};
    };

    // Trades of any funds ("AI 识别基金交易记录"); the reply's data as the server gave it.
    static QCoro::Task<std::optional<QJsonObject>> forFundTrades(QWidget *context, const ApiService &api);
    // Trades of one stock; a screenshot whose code is another stock's is refused.
    static QCoro::Task<std::optional<QJsonObject>> forStock(QWidget *context, const ApiService &api,
                                                            const QString &stockCode, const QString &stockName);
    // Trades of one fund; a code the fund search knows as another fund is refused, an unknown one is
    // taken for a misreading and handed on as an empty `fundCode`.
    static QCoro::Task<std::optional<QJsonObject>> forFund(QWidget *context, const ApiService &api,
                                                           qint64 accountId, const QString &fundCode,
                                                           const QString &fundName);

    TradeImageRecognizeDialog(QWidget *context, ApiService api, Target target);

private:
    struct CodeCheck;

    static QCoro::Task<std::optional<QJsonObject>> open(QWidget *context, const ApiService &api, Target target);
    QString title() const;
    int accountType() const;
    QWidget *buildPanel();
    QWidget *buildTitleRow();
    QWidget *buildPickerView();
    QWidget *buildPreviewView();
    QWidget *buildBusyView();
    QWidget *buildFooter();
    void refresh();
    void onDropped(const QStringList &paths);
    void take(const QString &path);
    void fail(const QString &message);
    QCoro::Task<> pickImage();
    QCoro::Task<> recognize();
    QCoro::Task<CodeCheck> checkCode(QJsonObject reply) const;
    QCoro::Task<CodeCheck> checkFundCode(QJsonObject reply) const;

    ApiService m_api;
    Target m_target;
    QString m_imagePath;
    QString m_error;
    bool m_busy = false;

    QStackedWidget *m_views = nullptr;
    QLabel *m_pickerError = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_previewError = nullptr;
    QWidget *m_footer = nullptr;
    QPushButton *m_start = nullptr;
};
