#pragma once

#include "app_simple/services/api_service.h"
#include "presentation/mobile/rules/fund_trade_upload_model.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QWidget>

#include <optional>

class BatchesPerTurn;
class FewInFlight;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TransientMessageBar;

// Past trades of several funds of one fund account, read from a trade-history screenshot and sorted
// into one group per fund: the user corrects amounts, NAVs and the time of day, and each fund's rows
// go to the journal as one import. The records only mark buy and sell points; holdings stay as they
// are. Without an account id the page takes the compact layout's selected account.
//
// The list is made `partsPerTurn` cards and rows at a time, one batch per turn of the event loop, the
// first at once (with every part the user had in view when the list is made again): two hundred
// recognised rows made together held the window's thread most of a second. The import reads the groups,
// whose rows are all there whether made or not. A page that is not shown makes no parts; it goes on when
// shown again.
//
// A recognition of two hundred funds wants four hundred NAVs (each fund's latest and each row's own): they
// are asked `mostNavsInFlight` at a time, in the list's order, so that what is made first, and in view, is
// filled first; a day picked for a row is looked up ahead of them. A look-up whose row or fund was removed
// or changed while it waited asks nothing.
class MobileFundTradeUploadPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qsizetype partsPerTurn = 20;
    // Qt opens at most six connections to one server, and the screens beneath keep theirs.
    static constexpr int mostNavsInFlight = 4;

    explicit MobileFundTradeUploadPage(std::optional<qint64> accountId = std::nullopt,
                                       QWidget *parent = nullptr);

    const FundTradeUploadModel &model() const { return m_model; }
    // Sorts a recognition reply into the groups and fetches the NAVs it lacks.
    void applyRecognizeResult(const QJsonObject &reply);

    QCoro::Task<> pickImageAndRecognize();
    QCoro::Task<> importAll();
    QCoro::Task<> pickTime(quint64 rowId);
    void removeRow(quint64 rowId);
    void removeGroup(quint64 groupId);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildActionRow();
    QWidget *buildHintBar();
    QWidget *buildBottomBar();
    void rebuild();
    qsizetype partsInView() const;
    bool makeParts(qsizetype count);
    QWidget *buildGroupCard(const FundUploadGroup &group);
    QWidget *buildTradeRow(const FundUploadRow &row);
    QLineEdit *buildInput(const QString &label, const QString &text, quint64 rowId, bool nav);
    void showLatestNav(const FundUploadGroup &group);
    void setRecognizing(bool recognizing);
    void setImporting(bool importing);
    void toast(const QString &text);

    // Opens the screenshot recognition of several funds' trades; the reply's data, or none.
    QCoro::Task<std::optional<QJsonObject>> recognizeScreenshot();
    // Queues the NAVs a recognition wants, in the list's order.
    void lookUpNavs(const FundTradeUploadModel::Added &added);
    QCoro::Task<> loadLatestNav(quint64 groupId, QString code);
    QCoro::Task<> autoNavForRow(FundUploadRow asked, QString code);
    QCoro::Task<> navForPickedTime(FundUploadRow asked, QString code);
    // The row as it stands, none when it was removed or its day, period or NAV changed since `asked`.
    FundUploadRow *rowAsAsked(const FundUploadRow &asked);
    // The code of the fund the search finds first for `name`, none when it finds none; the search's
    // failure when it failed.
    QCoro::Task<ApiResult<std::optional<QString>>> resolveFundCodeByTradeName(QString name);
    // The codes of the funds the account holds; the load's failure when it failed.
    QCoro::Task<ApiResult<QStringList>> heldCodes();

    std::optional<qint64> m_accountId;
    // The imports are sent with the first; the recognition, the NAVs, the searches and the holdings are read
    // with the second, which stops when the page goes.
    ApiService m_api;
    ApiService m_reads;
    FundTradeUploadModel m_model;
    bool m_recognizing = false;
    bool m_importing = false;
    bool m_importRunning = false;

    QPushButton *m_upload = nullptr;
    QLabel *m_summary = nullptr;
    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_import = nullptr;
    TransientMessageBar *m_messages = nullptr;
    QHash<quint64, QLineEdit *> m_navInputs;
    QHash<quint64, QLabel *> m_latestNavLabels;
    // The list's layout, and the part of it to be made next: the group whose card or rows come, and its
    // card once made.
    QVBoxLayout *m_groupList = nullptr;
    struct NextPart
    {
        qsizetype group = 0;
        qsizetype row = 0;
        QWidget *card = nullptr;
    };
    NextPart m_next;
    BatchesPerTurn *m_partBatches = nullptr;
    FewInFlight *m_navLookUps = nullptr;
};
