#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>

// What the reminder checks read from and write to the journal server. The reminder service lives in core,
// below the server client, so the data layer implements this (ApiReminderJournal) and sets its maker
// when the library loads.
class ReminderJournal
{
public:
    // Why a request gave no value: the server answered with a refusal or another status, or no answer
    // could be read at all (a check ends the run only on the second).
    enum class Failure { Answered, Unanswered };
    template<typename T>
    using Reply = std::expected<T, Failure>;

    // What the drawdown alert needs of an account's statistics.
    struct Drawdown
    {
        bool isNewHigh = false;
        double rate = 0;
    };

    using Maker = std::function<std::unique_ptr<ReminderJournal>()>;

    virtual ~ReminderJournal() = default;

    // A journal client on the server configured now; none before the data layer set its maker.
    static std::unique_ptr<ReminderJournal> make();
    static void setMaker(Maker maker);

    virtual QCoro::Task<Reply<QStringList>> suppressedReminderTypes(QString dayKey) = 0;
    virtual QCoro::Task<Reply<QList<QJsonObject>>> accounts() = 0;
    virtual QCoro::Task<Reply<bool>> hasTodayReview(qint64 accountId) = 0;
    virtual QCoro::Task<Reply<QList<QJsonObject>>> positions(qint64 accountId) = 0;
    virtual QCoro::Task<Reply<Drawdown>> drawdown(qint64 accountId) = 0;
    // Sent without waiting for the answer.
    virtual void saveReminderSuppress(const QString &type, const QString &dayKey) = 0;
};
