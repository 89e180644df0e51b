/*
 * Answers the reminder checks' questions by awaiting one ApiService request each and reducing the
 * result to a ReminderJournal reply: the value, or one of two kinds of Failure. The message and
 * status of an ApiError are dropped on the way. A maker registered during static initialisation
 * lets ReminderJournal create this implementation without naming it.
 */
#include "app_simple/services/api_reminder_journal.h"

namespace {

// A server that answered, even with a refusal, is told from a request that got no readable answer.
ReminderJournal::Failure reminderFailureOf(const ApiError &error)
{
    // Refused and Status are the kinds in which the server did answer; the remaining ones count as
    // unanswered.
    const bool answered = error.kind() == ApiError::Kind::Refused || error.kind() == ApiError::Kind::Status;
    return answered ? ReminderJournal::Failure::Answered : ReminderJournal::Failure::Unanswered;
}

template<typename T>
ReminderJournal::Reply<T> reminderReplyOf(const ApiResult<T> &result)
{
    if (!result)
        return std::unexpected(reminderFailureOf(result.error()));
    return *result;
}

// The reminder service reaches the journal through this from the moment the library is loaded.
const bool kApiReminderJournalSet
    = (ReminderJournal::setMaker([] { return std::make_unique<ApiReminderJournal>(); }), true);

} // namespace

QCoro::Task<ReminderJournal::Reply<QStringList>> ApiReminderJournal::suppressedReminderTypes(QString dayKey)
{
    const ApiResult<QStringList> types = co_await m_api.getSuppressedReminderTypes(dayKey);
    co_return reminderReplyOf(types);
}

QCoro::Task<ReminderJournal::Reply<QList<QJsonObject>>> ApiReminderJournal::accounts()
{
    const ApiResult<QList<QJsonObject>> accounts = co_await m_api.getAccountListRaw();
    co_return reminderReplyOf(accounts);
}

QCoro::Task<ReminderJournal::Reply<bool>> ApiReminderJournal::hasTodayReview(qint64 accountId)
{
    const ApiResult<bool> reviewed = co_await m_api.hasTodayReview(accountId);
    co_return reminderReplyOf(reviewed);
}

QCoro::Task<ReminderJournal::Reply<QList<QJsonObject>>> ApiReminderJournal::positions(qint64 accountId)
{
    const ApiResult<QList<QJsonObject>> positions = co_await m_api.getPositionsRaw(accountId);
    co_return reminderReplyOf(positions);
}

QCoro::Task<ReminderJournal::Reply<ReminderJournal::Drawdown>> ApiReminderJournal::drawdown(qint64 accountId)
{
    const ApiResult<AccountStatistics> statistics = co_await m_api.getAccountStatistics(accountId);
    if (!statistics)
        co_return std::unexpected(reminderFailureOf(statistics.error()));
    // Just these two members of the statistics reach the reminder checks.
    co_return Drawdown{.isNewHigh = statistics->isNewHigh, .rate = statistics->drawdownRate};
}

void ApiReminderJournal::saveReminderSuppress(const QString &type, const QString &dayKey)
{
    // A QCoro task starts running when it is called, so the request goes out although the task is
    // dropped here; its outcome is reported to nobody.
    m_api.saveReminderSuppress(type, dayKey);
}
