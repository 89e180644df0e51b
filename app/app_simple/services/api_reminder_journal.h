/*
 * Fits ApiService to the interface through which the reminder checks ask for their data.
 */
#pragma once

#include "app_simple/services/api_service.h"
#include "core/services/reminder_journal.h"

// The reminder checks' journal: ApiService on the server configured when it is made.
class ApiReminderJournal : public ReminderJournal
{
public:
    QCoro::Task<Reply<QStringList>> suppressedReminderTypes(QString dayKey) override;
    QCoro::Task<Reply<QList<QJsonObject>>> accounts() override;
    QCoro::Task<Reply<bool>> hasTodayReview(qint64 accountId) override;
    QCoro::Task<Reply<QList<QJsonObject>>> positions(qint64 accountId) override;
    QCoro::Task<Reply<Drawdown>> drawdown(qint64 accountId) override;
    void saveReminderSuppress(const QString &type, const QString &dayKey) override;

private:
    // Default construction reads the configured base URL once, so changing to another server takes
    // a new journal.
    ApiService m_api;
};
