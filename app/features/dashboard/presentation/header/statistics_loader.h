#pragma once

#include "app_simple/models/account_statistics.h"
#include "app_simple/services/api_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

// Loads the statistics of the main screen's selected account, one request at a time. A request made
// while another runs waits and runs after it (a newer request for another account takes its place,
// since only the selected account's figures are wanted). Every reply is kept in AccountDataCache, but
// only a reply for the account selected when it arrives becomes the figures: quick switching never
// shows one account's figures under another.
//
// A visible load shows the cached figures of the account at once, or marks the figures as loading
// (blanking them first when they belong to another account); a silent load shows nothing until its
// reply. A failed reply for the selected account blanks the figures.
class StatisticsLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds preloadPause{300};

    explicit StatisticsLoader(ApiService api, QObject *parent = nullptr);

    void setSelectedAccount(std::optional<qint64> accountId);
    void load(qint64 accountId, bool silent = false);
    // The account's figures changed on the server (a trade, a dividend, a transfer, an import...): its
    // cached entry goes, and the selected account loads visibly, so that the header never shows the
    // figures from before the change again. Another account loads when it is next selected.
    void reloadChanged(qint64 accountId);
    // Blanks the figures.
    void reset();
    // Fetches, one after the other with a pause between them, the statistics of the listed accounts
    // that have no fresh cache entry, except the selected one, into the cache only. Failures are
    // skipped; a new list replaces what is left of the last one.
    void preloadOtherAccounts(QList<qint64> accountIds, qint64 selectedId);

    // The selected account's figures, once a reply or cache entry of that account was applied.
    std::optional<AccountStatistics> statistics() const;
    // A visible load of the selected account that had nothing in the cache is still outstanding.
    bool isLoading() const;
    // A request is on its way.
    bool isBusy() const { return m_running.has_value(); }

signals:
    void changed();

private:
    struct Request
    {
        qint64 accountId = 0;
        bool silent = false;
    };

    void startVisible(qint64 accountId);
    void queue(Request request);
    QCoro::Task<> run(Request request);
    void finish(const Request &request, const ApiResult<AccountStatistics> &result);
    bool visibleRequestWaits(qint64 accountId) const;
    QCoro::Task<> preloadNext();

    ApiService m_api;
    std::optional<qint64> m_selected;
    std::optional<AccountStatistics> m_statistics;
    std::optional<qint64> m_statisticsAccount;
    std::optional<qint64> m_loadingAccount;
    std::optional<Request> m_running;
    std::optional<Request> m_pending;
    QList<qint64> m_preloadQueue;
    bool m_preloading = false;
};
