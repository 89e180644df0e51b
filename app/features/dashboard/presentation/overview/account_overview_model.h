#pragma once

#include "app_simple/services/api_service.h"
#include "features/dashboard/presentation/overview/account_overview.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>

#include <memory>
#include <optional>

class ObservableBase;

// The state of one account overview page and what its views ask of it: the accounts in display
// order with the loading and error state, the folds and order the user saved, the day
// confirmations and the account of the compact detail view. Views redraw on changed().
//
// Loads never overlap: one asked for while another runs is remembered, and one more load (forced
// when any of the askers forced it) follows the running one; every asker's task completes when the
// loads have settled.
class AccountOverviewModel : public QObject
{
    Q_OBJECT
public:
    enum class Aspect { Items = 0x1, Folds = 0x2, Confirmations = 0x4, Detail = 0x8 };
    Q_DECLARE_FLAGS(Aspects, Aspect)

    explicit AccountOverviewModel(ApiService api, QObject *parent = nullptr);
    ~AccountOverviewModel() override;

    // The first load; from then on a silent reload on every refresh tick while a market of the
    // accounts is open, and a forced silent one on every account-data push.
    void start();

    const QList<AccountOverview> &items() const { return m_items; }
    const AccountOverview *item(qint64 accountId) const;
    bool isLoading() const { return m_isLoading; }
    // The text of the last failed load, only while nothing is shown.
    const std::optional<QString> &error() const { return m_error; }
    bool isFetching() const { return m_fetching; }

    bool isCollapsed(qint64 accountId) const { return m_collapsed.contains(accountId); }
    // Every listed account is folded (and there is one).
    bool allCollapsed() const;
    const QList<qint64> &collapsedIds() const { return m_collapsedIds; }
    bool isTableCollapsed() const { return m_tableCollapsed; }
    bool isColumnCollapsed(qint64 accountId) const { return m_columnsCollapsed.contains(accountId); }
    bool isConfirmed(qint64 accountId, qint64 dateKey) const;
    std::optional<qint64> detailAccountId() const { return m_detailAccountId; }
    // The rate shown for a day of an account, today's key taken from the application's clock.
    double correctedDailyRate(qint64 accountId, const OverviewDailyRow &row) const;

    // Non-silent loads first show what is kept (the memory copy, else today's saved reply) or the
    // spinner; forced ones ask the server to recompute.
    QCoro::Task<> loadData(bool force = false, bool silent = false);
    // Marks the day at once and undoes the mark when the server did not take it. A list of marks asked
    // before the toggle, or while it was on its way, leaves the day as the user set it.
    QCoro::Task<> toggleConfirmation(qint64 accountId, qint64 dateKey);
    void toggleCollapse(qint64 accountId);
    void toggleAllCollapse();
    void toggleTableCollapse();
    void toggleColumnCollapse(qint64 accountId);
    // A card dragged from one place to another (`to` counted after its removal); the order is saved.
    void moveItem(int from, int to);
    // The order chosen in the reorder dialog; saved.
    void setItemsOrder(const QList<AccountOverview> &items);
    void setDetailAccountId(std::optional<qint64> accountId);

signals:
    void changed(AccountOverviewModel::Aspects aspects);

private:
    struct LoadRequest
    {
        bool force = false;
        bool silent = false;
    };
    using DayKey = QPair<qint64, qint64>;

    QCoro::Task<> runLoad(LoadRequest request);
    void showKeptList(std::optional<qint64> userId);
    void applySavedGroups(QList<AccountOverview> &items);
    void showList(QList<AccountOverview> items);
    // The accounts shown and where each id stands among them.
    void setItems(QList<AccountOverview> items);
    void setCollapsedIds(QList<qint64> ids);
    void setColumnCollapsedIds(QList<qint64> ids);
    QCoro::Task<> loadConfirmations();
    // A day's mark changed here (toggled, or its toggle answered): lists asked before know nothing of it.
    void noteMarkChanged(const DayKey &key);
    bool markChangedSince(const DayKey &key, quint64 asked) const;
    void onRefreshTick();
    void onPushMessage(const QJsonObject &message);
    void saveOrder();

    ApiService m_api;
    QList<AccountOverview> m_items;
    // An account's place in m_items by its id. The server may list tens of thousands of accounts, and the
    // views ask for an account by its id for every figure they draw.
    QHash<qint64, qsizetype> m_places;
    bool m_isLoading = true;
    std::optional<QString> m_error;
    bool m_fetching = false;
    std::optional<LoadRequest> m_pending;
    // Tells once the running loads have settled; askers that joined them wait for it. It outlives the
    // model while one of them still waits.
    std::shared_ptr<ObservableBase> m_settled;
    std::optional<qint64> m_userId;
    QList<qint64> m_orderIds;
    // The folds in the order they were made, as they are saved, and the same ids as sets to look up.
    QList<qint64> m_collapsedIds;
    QSet<qint64> m_collapsed;
    bool m_tableCollapsed = false;
    QList<qint64> m_columnCollapsedIds;
    QSet<qint64> m_columnsCollapsed;
    QHash<DayKey, bool> m_confirmations;
    // Counts the changes of marks made here; each day's mark keeps the count of its last change, and the
    // toggles of it still on their way.
    quint64 m_markChanges = 0;
    QHash<DayKey, quint64> m_markChangedAt;
    QHash<DayKey, int> m_marksOnTheirWay;
    // The newest list of marks asked for, and the newest one shown: an older answer never replaces it.
    quint64 m_marksAsked = 0;
    quint64 m_marksShown = 0;
    std::optional<qint64> m_detailAccountId;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AccountOverviewModel::Aspects)
