#pragma once

#include "app_simple/services/api_service.h"
#include "shared/widgets/overlay_dialog.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class LoadStateView;
class NoteListView;
class PlatformButton;
class QLabel;
class QLineEdit;
class QTimer;
class Spinner;

// Tags a note with stocks: before a search it lists the stocks held in all of the user's accounts
// (in the accounts' order, the first holding of a code wins); two or more typed characters list the
// server's hits instead. The server tells the holdings one account at a time and a user may have tens
// of thousands of accounts within the replies' bounds: the accounts are read maxInFlight at a time,
// and the list shows the holdings of the accounts read so far, in order, as it fills. Ticks are kept
// across searches, and "添加" answers the ticked stock keys ("code name") in the order they were ticked.
// The note's own keys are shown ticked and cannot be changed. Only the reply for the text in the field
// is applied, whatever order replies come in. Held stocks that could not be read are never listed as
// none: the list says why, with "重试".
class StockPickerDialog : public OverlayDialog
{
    Q_OBJECT
public:
    // Requests for accounts' holdings at once; Qt opens at most six connections to one server, and
    // the screens beneath keep theirs.
    static constexpr int maxInFlight = 4;

    // `accountId` serves the search alone; `excluded` are the keys the note already has.
    StockPickerDialog(ApiService api, std::optional<qint64> accountId, QStringList excluded,
                      QWidget *context = nullptr);

    // Completes with the ticked keys, or none when the dialog was closed otherwise.
    static QCoro::Task<std::optional<QStringList>> pick(QWidget *context, ApiService api,
                                                        std::optional<qint64> accountId, QStringList excluded);

    static QString key(const QString &code, const QString &name);

    QLineEdit *searchField() const { return m_search; }
    // The keys listed now, in order.
    QStringList listedKeys() const;
    const QStringList &selectedKeys() const { return m_selected; }
    bool isSearching() const { return m_searching; }
    bool isLoadingHoldings() const { return m_loadingHoldings; }

private:
    // A stock the list shows: its key ("code name") and the code and name its row shows, read from the key
    // once rather than at every drawing of the list.
    struct Listed
    {
        QString key;
        QString code;
        QString name;

        static Listed of(const QString &key);
    };
    // A holding of an account: its code, and the stock listed for it.
    struct Held
    {
        QString code;
        Listed listed;
    };
    // Stocks in first-met order; a key met again is left out.
    struct KeyedStocks
    {
        QList<Listed> entries;
        QSet<QString> keys;

        void addOnce(const QString &key);
        void clear();
        bool isEmpty() const { return entries.isEmpty(); }
    };
    struct HoldingsLoad;

    // The holdings of one account's positions, the first of each code, each with its listed stock. Pure:
    // a large account's are read on a worker.
    static QList<Held> heldStocks(const QList<QJsonObject> &positions);

    // The stocks the list shows now, in order.
    const QList<Listed> &listed() const;
    QWidget *buildPanel();
    QCoro::Task<> loadHoldings();
    QCoro::Task<> readAccounts(std::shared_ptr<HoldingsLoad> load);
    void takeHoldings(HoldingsLoad &load, qsizetype account, QList<Held> held);
    void failHoldings(const ApiError &error);
    QCoro::Task<> doSearch(QString text);
    void toggle(const QString &key);
    void refresh();
    QString caption(bool searchListed) const;

    // Stopped when the dialog closes: it only reads.
    ApiService m_api;
    std::optional<qint64> m_accountId;
    QSet<QString> m_excluded;
    KeyedStocks m_results;
    // Every code once: the holdings of the accounts read so far, kept through a retry.
    QList<Listed> m_holdings;
    QSet<QString> m_heldCodes;
    QStringList m_selected;
    bool m_searching = false;
    bool m_loadingHoldings = false;
    std::optional<QString> m_holdingsError;
    // The holdings load running; a retry takes its place and the answers of the one before are dropped.
    std::shared_ptr<HoldingsLoad> m_load;
    // While the holdings come in, the list is drawn again at most this often.
    QTimer *m_fill = nullptr;
    // The applied search found nothing for the text in the field.
    bool m_noMatch = false;
    int m_searchGeneration = 0;

    QLineEdit *m_search = nullptr;
    Spinner *m_searchSpinner = nullptr;
    QLabel *m_caption = nullptr;
    LoadStateView *m_listState = nullptr;
    NoteListView *m_list = nullptr;
    PlatformButton *m_add = nullptr;
};
