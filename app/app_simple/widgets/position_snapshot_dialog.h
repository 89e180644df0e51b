#pragma once

#include "app_simple/services/api_service.h"
#include "app_simple/widgets/snapshot_row.h"
#include "app_simple/widgets/snapshot_rows.h"
#include "domain/entities/account_type.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <expected>
#include <optional>

class BatchesPerTurn;
class ImportDialogFoot;
class PlatformButton;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class SnapshotRowEditor;
struct RecognizedHoldings;

// Copies the present state of a stock account from the broker's app into the journal: the total asset,
// for a margin account also the total debt, and each held stock's quantity and cost price, typed row by
// row or read from a screenshot. Saved as the account's position snapshot; replacing an existing one (or
// one that could not be read) needs the login password. Popped with true once saved.
//
// A saved snapshot may list tens of thousands of positions, and a row of edit widgets for each held the
// window for minutes: rows are made for the first `maxRows` positions, the others are kept as they came
// behind a line that counts them, count in the cards and are sent with a save. A removed row makes room
// for the first kept one. The saved positions are read off the window's thread, and their rows made
// `rowsPerTurn` at a time, one batch per turn of the event loop: reading them and making every row at
// once held the window's thread close to half a second. A recognition's rows are made the same way, the
// first at once.
class PositionSnapshotDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr qsizetype maxRows = LeftOutNote::maxItems;
    static constexpr qsizetype rowsPerTurn = 25;

    struct Inputs
    {
        qint64 accountId = 0;
        QString accountName;
        bool isCredit = false;
        // Sent with a screenshot, so that the recognition reads the account's own market and currency.
        qint64 accountType = AccountType::AShares;
        QString currencySymbol = QStringLiteral("¥");
    };

    PositionSnapshotDialog(ApiService api, Inputs inputs, QWidget *context);

    // True after a successful save.
    static QCoro::Task<bool> run(ApiService api, Inputs inputs, QWidget *context);

protected:
    void reject() override;

private:
    // What is known of a snapshot saved before; only a load that found none lets a save go without the
    // password.
    enum class Earlier { Loading, None, Present, Unknown };

    QWidget *buildPanel();
    QWidget *buildHeader();
    QWidget *buildInputView();
    QWidget *buildFieldsRow();
    QWidget *buildCards();
    QWidget *buildRowsTitle();
    QWidget *buildFooter();
    QWidget *buildResultView(const QJsonObject &result);
    void refresh();

    // The saved positions as rows, with their figures as the cards read them.
    struct SavedRows
    {
        QList<SnapshotRow> rows;
        QList<SnapshotRows::Typed> typed;
    };

    QCoro::Task<> loadExistingSnapshot();
    static SavedRows savedRows(const QJsonArray &positions);
    void applySnapshot(const QJsonObject &snapshot, SavedRows saved);
    void appendShownRow(SnapshotRow row);
    void makeEditor();
    void makeFirstWaitingEditor();
    bool makeWaitingEditors(qsizetype count);
    qsizetype waitingEditors() const;
    void addRow();
    void removeRow(SnapshotRowEditor *editor);
    qsizetype indexOf(SnapshotRowEditor *editor) const;
    struct CardFigures
    {
        std::optional<double> marketValue;
        std::optional<double> cost;
    };
    CardFigures keptFigures();
    QCoro::Task<> fetchQuotes(QStringList codes);
    QCoro::Task<> showImageRecognizeDialog();
    void removeAllRows();
    void applyRecognized(const RecognizedHoldings &holdings);

    // The positions a save sends and their market value, or why the rows cannot be saved.
    struct SaveCheck
    {
        std::expected<QList<OrderedJsonObject>, QString> positions;
        double marketValue = 0;
    };
    static SaveCheck checkedForSave(const QList<SnapshotRow> &rows);
    static QCoro::Task<SaveCheck> checkForSave(QList<SnapshotRow> rows);

    QCoro::Task<> save();
    QCoro::Task<> doSave(QList<OrderedJsonObject> positions, double marketValue);
    void setError(const QString &text);
    void finish();

    // The password and the save go with the service given; the saved snapshot, the quotes and the rows'
    // searches with its reads, which stop when the dialog closes.
    ApiService m_api;
    ApiService m_reads;
    Inputs m_inputs;
    // Every position of the form; the first m_editors.size() have a row on screen, the others are kept.
    QList<SnapshotRow> m_rows;
    QList<SnapshotRowEditor *> m_editors;
    // The figures of the kept rows (those after the rows on screen), read once as they are kept: they
    // cannot be edited, and reading tens of thousands of texts at each quote answer held the window.
    QList<SnapshotRows::Typed> m_keptTyped;
    // How many of the rows after those on screen were recognised and still wait for their rows: they get
    // them whatever the room, as a recognised row always does.
    qsizetype m_recognisedWaiting = 0;
    // The kept rows' part of the cards; none until worked out after the kept rows last changed.
    std::optional<CardFigures> m_keptFigures;
    Earlier m_earlier = Earlier::Loading;
    bool m_saving = false;
    // From the press of "保存快照" until the rows are checked and the password given.
    bool m_confirming = false;
    QString m_error;
    std::optional<QJsonObject> m_result;

    QStackedWidget *m_views = nullptr;
    QLineEdit *m_totalAsset = nullptr;
    QLineEdit *m_totalDebt = nullptr;
    QLabel *m_marketValue = nullptr;
    QLabel *m_floatingProfit = nullptr;
    QLabel *m_debtCard = nullptr;
    QWidget *m_loadNotice = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_noRows = nullptr;
    QLabel *m_keptNote = nullptr;
    QLabel *m_errorBox = nullptr;
    ImportDialogFoot *m_foot = nullptr;
    PlatformButton *m_saveButton = nullptr;
    // Makes the next batch of rows for saved positions that have room for one.
    BatchesPerTurn *m_editorBatches = nullptr;
};
