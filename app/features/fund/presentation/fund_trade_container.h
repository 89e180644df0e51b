#pragma once

#include "features/fund/presentation/fund_trade_options.h"
#include "features/fund/presentation/rules/fund_trade_rules.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ApiService;
class FundAmountSection;
class FundInfoCard;
class FundSearchField;
class FundSharesSection;
class FundTradeSummary;
class FundTradeTimeRow;
class ChoiceBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The fund buy and redeem dialog's panel: it records a subscription or a redemption that the user already
// made on his fund platform, at the NAV of the confirmation day. The figures come from FundTradeRules; this
// widget runs the fund search, the NAV lookups and the submission, and asks to be closed with true once
// the trade was recorded, or with false by "取消" and the close button.
//
// One fund search runs at a time; when it ends and the text has changed meanwhile, the newest text is
// searched. Only the newest NAV lookup may set the NAV. A held fund without a first buy time has its
// trades read for the holding days; until they are known no redemption tier is chosen for the user. While the trade request runs, nothing closes the
// dialog, so that a recorded trade is never reported as nothing recorded.
//
// Every message of the form is shown in its one banner. A refusal of the fund or of the typed input
// goes as soon as that part changes, so no message outlives the mistake it names; text in the input
// that is no number of its kind is named at once and stays until it is one. A failed submission is
// told until the next one.
class FundTradeContainer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int width = 720;
    static constexpr int maxHeight = 880;
    static constexpr int windowMargin = 40;

    // The trade is sent with `api`; the search, the NAV and the trades are read with `reads`, the dialog's,
    // which stop when it closes.
    FundTradeContainer(const ApiService &api, const ApiService &reads, qint64 accountId, QString accountName,
                       int tradeType, FundTradeOptions options, QWidget *parent = nullptr);
    ~FundTradeContainer() override;

    const FundTradeRules &rules() const { return m_rules; }
    bool isSearching() const { return m_searching; }
    bool isNavLoading() const { return m_navLoading; }
    bool isSubmitting() const { return m_submitting; }
    QSize sizeHint() const override;

    // What "取消", the close button and Escape do: asks to be closed with false, unless the trade
    // request runs.
    void cancel() { close(false); }

signals:
    void closeRequested(bool recorded);
    void preferredHeightChanged();

private:
    QWidget *buildHeader();
    QWidget *buildContent();
    QWidget *buildFundChoice();
    QWidget *buildInput();
    QWidget *buildHint();
    QWidget *buildErrorBanner();
    QWidget *buildActionBar();
    void preselect(const FundTradeOptions &options);

    void onSearchTextChanged(const QString &text);
    QCoro::Task<> searchFund(QString text);
    void setSearchResults(QList<StockSearchResult> hits);
    void selectFund(const StockSearchResult &hit);
    void reselectFund();
    void choosePosition(const QString &code);
    QCoro::Task<> loadNav();
    // For a held fund without a first buy time: its trades, read to their last page, give the holding
    // days from its earliest trade. Only the newest read may answer.
    QCoro::Task<> readEarliestTrade();
    void dropNavLookup();
    QCoro::Task<> pickTradeTime();
    QCoro::Task<> editBuyRate();
    void applyRatio(int numerator, int denominator);
    // A part of the form changed: a refusal of it goes, and input that is no number is named.
    void partChanged(FundTradeRules::Part part);
    // A refusal may rest on more than its part (the shares an amount buys at the day's nav): it goes
    // once the form no longer gives it.
    void dropMendedRefusal();
    QCoro::Task<> submit();
    void close(bool recorded);
    void refresh();

    std::unique_ptr<ApiService> m_api;
    std::unique_ptr<ApiService> m_reads;
    qint64 m_accountId;
    QString m_accountName;
    QList<StockPosition> m_positions;
    FundTradeRules m_rules;
    QList<StockSearchResult> m_searchResults;
    bool m_searching = false;
    bool m_navLoading = false;
    bool m_submitting = false;
    bool m_closed = false;
    struct Message
    {
        QString text;
        // None for a failed submission, which no change of the form takes back.
        std::optional<FundTradeRules::Part> part;
    };
    std::optional<Message> m_error;
    quint64 m_newestNavLookup = 0;
    // The reader of the newest read of the trades: deleting it stops that read.
    QPointer<QObject> m_tradeReading;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    FundSearchField *m_search = nullptr;
    ChoiceBox *m_positionChoice = nullptr;
    FundInfoCard *m_info = nullptr;
    FundAmountSection *m_amount = nullptr;
    FundSharesSection *m_shares = nullptr;
    FundTradeTimeRow *m_timeRow = nullptr;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorText = nullptr;
    FundTradeSummary *m_summary = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};
