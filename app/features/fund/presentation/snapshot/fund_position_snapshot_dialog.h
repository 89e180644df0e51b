#pragma once

#include "app_simple/services/api_service.h"
#include "features/fund/domain/fund_snapshot_rules.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QList>

#include <expected>
#include <optional>

class BatchesPerTurn;
class FewInFlight;
class PlatformButton;
class FundSnapshotRowCard;
class LoadStateView;
class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;
class Spinner;

// What an off-exchange fund account holds today, fund by fund, as the amount held and the holding
// profit: the snapshot saved before is shown to be edited, funds are searched by code or name, and a
// screenshot of a fund platform can fill the rows. A second tab holds the import of several funds'
// trade records. Closes with true once the server kept the snapshot.
//
// A saved snapshot may list tens of thousands of funds, and a card of edit widgets for each held the
// window for minutes: cards are made for the first `maxRows` funds, the others are kept as they came
// behind a line that counts them, count in the totals and are sent with a save. A removed card makes
// room for the first kept fund. A card (its search list, NAV strip and NAV request) takes about five
// times a stock row, so the dialog makes 100 as the order dialogs do rather than LeftOutNote's 200.
// The saved funds' cards are made `cardsPerTurn` at a time, one batch per turn of the event loop: a
// hundred cards made and shown at once held the window's thread close to half a second. A recognition's
// cards are made the same way, the first at once. The saved funds' cards read their NAVs
// `mostNavsInFlight` at a time, in the cards' order.
class FundPositionSnapshotDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr qsizetype maxRows = 100;
    static constexpr qsizetype cardsPerTurn = 10;
    // Qt opens at most six connections to one server, and the screens beneath keep theirs.
    static constexpr int mostNavsInFlight = 4;
    static constexpr int dialogWidth = 680;
    static constexpr int dialogHeight = 720;

    // Completes with true after a save; the opener then reloads what it shows.
    // A dialog that is not `dismissible` closes only by its own buttons, never by a click beside it.
    static QCoro::Task<bool> open(QWidget *context, ApiService api, qint64 accountId, QString accountName,
                                  bool dismissible = true);

    FundPositionSnapshotDialog(QWidget *context, ApiService api, qint64 accountId, QString accountName,
                               bool dismissible = true);

    QList<FundSnapshotRowCard *> rows() const { return m_rows; }
    QCoro::Task<> recognizeScreenshot();
    QCoro::Task<> save();

    struct FundSums
    {
        std::optional<double> amount;
        std::optional<double> profit;
    };
    // The saved snapshot's funds: those given cards and those kept, with the kept ones' sums.
    struct SavedFunds
    {
        QList<SavedFundRow> shown;
        QList<SavedFundRow> kept;
        FundSums keptSums;
    };
    static FundSums sumsOf(const QList<SavedFundRow> &funds);

    // What a save sends of every fund, or why the funds cannot be saved, with the inputs as the check left
    // them (a code found in a typed text).
    struct SaveCheck
    {
        QList<FundSnapshotRowInput> inputs;
        std::expected<QList<OrderedJsonObject>, QString> items;
    };
    static SaveCheck checkedForSave(QList<FundSnapshotRowInput> inputs);

private:
    QWidget *buildSnapshotTab();
    QWidget *buildSummary();
    QWidget *summaryCard(const QString &label, QLabel **value);
    QCoro::Task<> loadExistingSnapshot();
    FundSnapshotRowCard *addRow();
    bool makeWaitingCards(qsizetype count);
    void removeRow(FundSnapshotRowCard *row);
    void clearBlankRows();
    qsizetype heldFunds() const;
    void removeAllFunds();
    QList<FundSnapshotRowInput> inputs() const;
    static QCoro::Task<SaveCheck> checkForSave(QList<FundSnapshotRowInput> inputs);
    void keepCodes(const QList<FundSnapshotRowInput> &checked);
    QCoro::Task<> fetchKeptNavs();
    FundSums keptSums();
    void setError(const QString &error);
    void showState();

    // The save is sent with the service given; the snapshot, the NAVs and the cards' reads with its reads,
    // which stop when the dialog closes.
    ApiService m_api;
    ApiService m_reads;
    qint64 m_accountId;
    QList<FundSnapshotRowCard *> m_rows;
    // The saved funds beyond the cards, in their order; one of the older form gets its figures from
    // its NAV as a card's does.
    QList<SavedFundRow> m_kept;
    // The funds whose cards are still to be made, in their order, between the cards and the kept funds:
    // the first m_recognisedWaiting were recognised, the others saved.
    QList<SavedFundRow> m_waiting;
    qsizetype m_recognisedWaiting = 0;
    bool m_loading = false;
    bool m_loadFailed = false;
    bool m_recognizing = false;
    bool m_saving = false;
    // Cards being filled from the saved snapshot: their figures are summed once they all are.
    bool m_filling = false;
    // The kept funds' sums; none until worked out after the kept funds last changed.
    std::optional<FundSums> m_keptSums;
    QColor m_profitColour;

    Spinner *m_hintSpinner = nullptr;
    QWidget *m_summary = nullptr;
    QLabel *m_totalValue = nullptr;
    QLabel *m_profitValue = nullptr;
    QLabel *m_recognizingText = nullptr;
    LoadStateView *m_rowArea = nullptr;
    QLabel *m_keptNote = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    QWidget *m_errorBox = nullptr;
    QFrame *m_loadNotice = nullptr;
    QLabel *m_errorText = nullptr;
    PlatformButton *m_save = nullptr;
    // Makes the next batch of the waiting funds' cards.
    BatchesPerTurn *m_cardBatches = nullptr;
    // The line of the cards' NAV reads.
    FewInFlight *m_navReads = nullptr;
};
