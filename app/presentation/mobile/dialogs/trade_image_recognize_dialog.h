#pragma once

#include "app_simple/services/api_service.h"
#include "shared/widgets/screenshot_recognize_dialog.h"
#include "domain/entities/account_type.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class QLabel;

// Reads the trades off one screenshot of a broker's or fund platform's trade list: the user picks a
// picture (refused when too large) or drops one (the first file, of any size); a file that is no
// picture is refused either way. It is sent at once to the journal server's AI recognition, and the
// dialog closes with the reply's data. A failure keeps the picture with the message and "重试". The
// stock and single-fund kinds refuse a screenshot of another security. A click beside the dialog does
// not close it; its close button does at any time, and a reply that comes after that is dropped.
class TradeImageRecognizeDialog : public ScreenshotRecognizeDialog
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

protected:
    void picked(const QString &path) override;
    void dropped(const QStringList &paths) override;
    QCoro::Task<Outcome> send(std::shared_ptr<RequestCancel> cancel) override;
    // The fund-trades dialog offers "取消" before a picture is chosen; the others only the close button.
    bool offersCancelWithoutPicture() const override { return m_target.kind == Target::Kind::Funds; }

private:
    struct CodeCheck;

    static QCoro::Task<std::optional<QJsonObject>> open(QWidget *context, const ApiService &api, Target target);
    QString title() const;
    int accountType() const;
    QWidget *buildTitleRow();
    QWidget *buildPickerView(QLabel *message);
    QWidget *buildPreviewView(QLabel *message);
    void take(const QString &path, bool sizeGuarded);
    QCoro::Task<CodeCheck> checkCode(QJsonObject reply) const;
    QCoro::Task<CodeCheck> checkFundCode(QJsonObject reply) const;

    // Stopped when the dialog closes: the recognition and the search that checks its fund code read only.
    ApiService m_api;
    Target m_target;

    QLabel *m_preview = nullptr;
};
