/*
 * Runs the reminder checks on a timer, one after another, and passes what they find to the
 * notification list, the tray and an alert dialog. A run takes the signed-in user and the sign-in
 * counter once into m_user and m_signIn, then does the review, unset stop and stop-loss checks in
 * that order. The checks are coroutines on the service's thread, so the service may be stopped,
 * destroyed or see another sign-in at any co_await; that is why they test a guard, m_stopped and
 * signedInStill() after waiting. Stored days and counts, plus the sets of alerted keys, keep
 * reminders from repeating.
 */
#include "core/services/reminder_service.h"

#include "core/services/notification_center.h"
#include "core/services/reminder_alerts.h"
#include "core/services/reminder_rules.h"
#include "core/services/reminder_tray.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "core/utils/diagnostics.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/storage_utils.h"
#include "core/utils/journal_time.h"
#include "core/utils/worker_pools.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// These names key the stored silences and are also sent to the journal, so a type pulled from
// there takes effect only when spelled the same.
const QString kReview = QStringLiteral("review");
const QString kUnsetStopLoss = QStringLiteral("unset_stop_loss");
const QString kStopLoss = QStringLiteral("stop_loss");

bool isToday(const std::optional<QString> &dayKey)
{
    // An absent day is unequal to any text, so a reminder that was never given or silenced reads
    // as not today.
    return dayKey == QString::number(DayKey::today());
}

bool silencedToday(std::optional<qint64> user, const QString &type)
{
    return isToday(StorageUtils::getReminderSuppressToday(user, type));
}

bool reviewTimeReached()
{
    // The fallback of 15:30 is 930 minutes, added below as 55800 seconds.
    const auto time = ReminderRules::parseTime(StorageUtils::getReviewReminderTime(), {15, 30});
    const QDateTime now = Clock::now();
    // Minutes past midnight, so that a time beyond the day ("25:00") is never reached today.
    const QDateTime remindAt = JournalTime::of(now.date()).addSecs(qint64(time.minutes()) * 60);
    return now >= remindAt;
}

bool reviewReminderDue(std::optional<qint64> user)
{
    return StorageUtils::getReviewReminderEnabled() && !isToday(StorageUtils::getLastReviewRemindDate(user))
           && !silencedToday(user, kReview) && reviewTimeReached();
}

bool unsetStopLossReminderDue(std::optional<qint64> user)
{
    return StorageUtils::getUnsetStopLossReminderEnabled()
           && !isToday(StorageUtils::getLastUnsetStopLossRemindDate(user)) && !silencedToday(user, kUnsetStopLoss);
}

// What an alert given in this run is remembered by: the user, the day and the position or account, so that
// another user's position or account of the same id is still alerted.
QString alertedKey(std::optional<qint64> user, qint64 id)
{
    // Having the day in the key lets the same position alert again tomorrow without the sets being
    // cleared.
    return QStringLiteral("%1:%2:%3")
        .arg(user ? QString::number(*user) : QString(), QString::number(DayKey::today()), QString::number(id));
}

// A position under its stop: its id and the message that says so.
struct StopLossHit
{
    qint64 id = 0;
    QString message;
};

QList<StopLossHit> stopLossHits(const QList<QJsonObject> &positions)
{
    QList<StopLossHit> hits;
    for (const QJsonObject &position : positions) {
        if (!ReminderRules::hasStopLoss(position))
            continue;
        std::optional<QString> message = ReminderRules::stopLossMessage(position);
        if (message)
            hits.append({ReminderRules::id(position).value_or(0), std::move(*message)});
    }
    return hits;
}

// A position with only a stop ratio is listed too, although hasStopLoss() accepts it.
QStringList unsetStopLossLabels(const QList<QJsonObject> &positions)
{
    QStringList labels;
    for (const QJsonObject &position : positions) {
        if (ReminderRules::lacksStopLossPrice(position))
            labels.append(ReminderRules::positionLabel(position));
    }
    return labels;
}

// What `read` makes of an account's positions, made on a worker, where the positions are freed too: reading
// and cutting the names of tens of thousands of them held the window's thread a few hundred milliseconds.
// The result is read from the future once it is done: a QFuture's result handed straight from co_await to
// co_return is freed twice with g++ 12 and QCoro 0.8.
template<typename Result>
QCoro::Task<Result> readOnWorker(Result (*read)(const QList<QJsonObject> &), QList<QJsonObject> positions)
{
    // The worker gets a plain function and its own list, nothing of the service, so it can finish
    // even when the service is gone. Callers test their guard afterwards.
    QFuture<Result> done = QtConcurrent::run(&WorkerPools::background(), read, std::move(positions));
    co_await EndsAtExit::finished(done);
    const Result result = done.result();
    co_return result;
}

// A check that ends early because it sees the stop returns true and is not logged. As a free
// function this can also be called once the service is gone.
void logEarlyEnd(bool checkDone)
{
    if (!checkDone)
        qCDebug(lcDiag) << "[Reminder] a request failed; the other checks wait for the next run";
}

bool inStopLossWindow()
{
    // The settings are read at each check, so a changed window counts from the next run on.
    const auto start = ReminderRules::parseTime(StorageUtils::getStopLossTimeStart(), {9, 0});
    const auto end = ReminderRules::parseTime(StorageUtils::getStopLossTimeEnd(), {15, 0});
    return ReminderRules::isInWindow(Clock::now().time(), start, end);
}

// Set while the library loads, by the shared UI layer (ReminderAlertDialog).
ReminderAlerts *&reminderAlerts()
{
    // Created on first use, so that setting it while the library loads does not depend on the
    // order in which statics are initialised.
    static ReminderAlerts *alerts = nullptr;
    return alerts;
}

} // namespace

void ReminderService::setAlerts(ReminderAlerts *alerts)
{
    reminderAlerts() = alerts;
}

ReminderService &ReminderService::instance()
{
    static auto *service = new ReminderService;
    return *service;
}

ReminderService::ReminderService(QObject *parent) : ReminderService(Options{}, parent) {}

// The journal is made once, here, and stays null when no maker was set by then.
// runSignedInChecks() tests it for the checks, which use it without asking again.
ReminderService::ReminderService(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_journal(ReminderJournal::make())
{
    // One timer gives the early first check and the other repeats at the interval; should both
    // fire close together, runChecks() drops the second.
    m_firstCheck.setSingleShot(true);
    connect(&m_firstCheck, &QTimer::timeout, this, [this] { runChecks(); });
    connect(&m_timer, &QTimer::timeout, this, [this] { runChecks(); });
}

void ReminderService::setDialogContext(std::function<QWidget *()> context)
{
    m_options.dialogContext = std::move(context);
}

void ReminderService::setTray(ReminderTray *tray)
{
    m_options.tray = tray;
}

void ReminderService::start()
{
    // A second start leaves the running timers alone, so it does not put off the next check.
    if (m_started)
        return;
    m_started = true;
    m_stopped = false;
    pullSilencedTypes();
    m_firstCheck.start(m_options.firstCheckDelay);
    m_timer.start(m_options.checkInterval);
}

void ReminderService::stop()
{
    // A run under way is not cancelled: it sees the flag when it next resumes and tests it.
    m_stopped = true;
    m_started = false;
    m_firstCheck.stop();
    m_timer.stop();
}

// Another machine of the same user may have silenced a reminder today: asked for the user signed in at the
// start, and for each user the checks run for later in the run.
QCoro::Task<> ReminderService::pullSilencedTypes()
{
    QPointer guard(this);
    const std::optional<QString> token = co_await StorageUtils::getToken();
    if (!guard || !token || token->isEmpty())
        co_return;
    const std::optional<qint64> user = co_await StorageUtils::getUserId();
    if (guard)
        co_await pullSilencedTypesFor(user);
}

QCoro::Task<> ReminderService::pullSilencedTypesFor(std::optional<qint64> user)
{
    // Noted before the request goes out, so a run that begins meanwhile for the same user does not
    // ask again.
    m_silencedPulledFor = user;
    // Taken before the request, so an answer that arrives after midnight is still stored for the
    // day it was asked for.
    const QString today = QString::number(DayKey::today());
    if (!m_journal)
        co_return;
    QPointer guard(this);
    const ReminderJournal::Reply<QStringList> types = co_await m_journal->suppressedReminderTypes(today);
    if (!guard || !types)
        co_return;
    for (const QString &type : *types)
        co_await StorageUtils::saveReminderSuppressToday(user, type, today);
}

QCoro::Task<> ReminderService::runChecks()
{
    // Two runs must not overlap, since they share m_user and m_signIn. A timeout during a slow run
    // is dropped, not queued.
    if (m_checking || m_stopped)
        co_return;
    m_checking = true;
    QPointer guard(this);
    co_await runSignedInChecks();
    // Once the guard is null no member may be touched. Otherwise the flag is cleared however the
    // run ended, even after a stop, or no later run could begin.
    if (!guard)
        co_return;
    m_checking = false;
    emit checksFinished();
}

// The checks in turn, each to its end; a failed request leaves the rest to the next run.
QCoro::Task<> ReminderService::runSignedInChecks()
{
    QPointer guard(this);
    const std::optional<QString> token = co_await StorageUtils::getToken();
    if (!guard || m_stopped || !token || token->isEmpty() || !m_journal)
        co_return;
    const std::optional<qint64> user = co_await StorageUtils::getUserId();
    if (!guard || m_stopped)
        co_return;
    // The checks read and store under this user instead of asking again, so one run cannot mix two
    // users' counts and days.
    m_user = user;
    m_signIn = StorageUtils::signInChanges();
    // Pulled before the checks, so that a silence chosen elsewhere already holds in this run.
    if (m_silencedPulledFor != std::optional(user)) {
        co_await pullSilencedTypesFor(user);
        if (!guard || m_stopped)
            co_return;
    }
    const bool reviewDone = co_await checkReviewReminder();
    if (!guard || !reviewDone || m_stopped) {
        logEarlyEnd(reviewDone);
        co_return;
    }
    const bool unsetDone = co_await checkUnsetStopLoss();
    if (!guard || !unsetDone || m_stopped) {
        logEarlyEnd(unsetDone);
        co_return;
    }
    const bool stopLossDone = co_await checkStopLossAndDrawdown();
    logEarlyEnd(stopLossDone);
}

QCoro::Task<bool> ReminderService::checkReviewReminder()
{
    // Not being due counts as done, so the run goes on to the next check.
    if (!reviewReminderDue(m_user))
        co_return true;
    QPointer guard(this);
    const ReminderJournal::Reply<QList<QJsonObject>> accounts = co_await m_journal->accounts();
    if (!guard || !accounts)
        co_return false;
    if (m_stopped || accounts->isEmpty())
        co_return true;
    for (const QJsonObject &account : *accounts) {
        if (m_stopped)
            co_return true;
        const auto id = ReminderRules::id(account);
        if (!id)
            continue;
        const ReminderJournal::Reply<bool> reviewed = co_await m_journal->hasTodayReview(*id);
        if (!guard)
            co_return false;
        // A server that answered, even with a refusal, ends only this check; no readable answer ends the run.
        if (!reviewed)
            co_return reviewed.error() == ReminderJournal::Failure::Answered;
        // One account reviewed today is enough to end the check without a reminder.
        if (*reviewed)
            co_return true;
    }
    // Reached when no account with a readable id was reviewed. The sign-in is compared last, since
    // it may have changed during the requests.
    if (!m_stopped && signedInStill())
        remindReview();
    co_return true;
}

void ReminderService::remindReview()
{
    // Stored only when the reminder is given; until then later runs ask again, and afterwards
    // reviewReminderDue() is false for the rest of the day.
    StorageUtils::saveLastReviewRemindDate(m_user, QString::number(DayKey::today()));
    NotificationCenter::instance().add(QStringLiteral("您今天还未复盘喔！记得记录今日复盘。"),
                                       QStringLiteral("复盘提醒"), NotifType::review);
    remind(kReview, QStringLiteral("今日未复盘"), QStringLiteral("复盘提醒"),
           {QStringLiteral("您今天还未复盘喔!")});
}

QCoro::Task<bool> ReminderService::checkUnsetStopLoss()
{
    if (!unsetStopLossReminderDue(m_user))
        co_return true;
    QPointer guard(this);
    const ReminderJournal::Reply<QList<QJsonObject>> accounts = co_await m_journal->accounts();
    if (!guard || !accounts)
        co_return false;
    if (m_stopped || accounts->isEmpty())
        co_return true;
    QStringList names;
    for (const QJsonObject &account : *accounts) {
        if (m_stopped)
            co_return true;
        const auto id = ReminderRules::id(account);
        if (!id)
            continue;
        ReminderJournal::Reply<QList<QJsonObject>> positions = co_await m_journal->positions(*id);
        if (!guard)
            co_return false;
        // An account whose positions cannot be had is left out and the others still count, whereas
        // the same failure in checkPositions() ends the run.
        if (!positions)
            continue;
        if (m_stopped)
            co_return true;
        names += co_await readOnWorker(&unsetStopLossLabels, std::move(*positions));
        if (!guard)
            co_return false;
    }
    // The names of the accounts are gathered first, so the user gets one reminder for them
    // together.
    if (!m_stopped && !names.isEmpty() && signedInStill())
        remindUnsetStopLoss(names);
    co_return true;
}

void ReminderService::remindUnsetStopLoss(const QStringList &names)
{
    // The day is stored for the user of the run, which limits this reminder to one a day however
    // many positions lack a stop.
    StorageUtils::saveLastUnsetStopLossRemindDate(m_user, QString::number(DayKey::today()));
    const QString summary = ReminderRules::unsetStopLossSummary(names);
    NotificationCenter::instance().add(summary, QStringLiteral("止损提醒"), NotifType::stopLoss);
    remind(kUnsetStopLoss, QStringLiteral("未设置止损"), QStringLiteral("未设置止损提醒"),
           {summary, QStringLiteral("建议尽快设置止损位以控制风险。")});
}

QCoro::Task<bool> ReminderService::checkStopLossAndDrawdown()
{
    // Drawdown alerts go out under the same type, so silencing stop-loss reminders, or being
    // outside the window, skips them as well.
    if (!inStopLossWindow() || silencedToday(m_user, kStopLoss))
        co_return true;
    const qint64 limit = StorageUtils::getStopLossDailyLimit();
    // A limit of 0 or less means no limit. With a limit of 3 and 3 alerts stored, the check ends
    // before any request is sent.
    if (limit >= 1 && StorageUtils::getStopLossTodaysCount(m_user) >= limit)
        co_return true;
    const std::optional<double> threshold = StorageUtils::getAccountDrawdownAlertPct();
    QPointer guard(this);
    const ReminderJournal::Reply<QList<QJsonObject>> accounts = co_await m_journal->accounts();
    if (!guard || !accounts)
        co_return false;
    if (m_stopped || accounts->isEmpty())
        co_return true;
    QStringList messages;
    for (const QJsonObject &account : *accounts) {
        if (m_stopped)
            co_return true;
        const auto id = ReminderRules::id(account);
        if (!id)
            continue;
        // The list is passed by reference and lives in this coroutine, which waits for the call,
        // so it outlasts its use there.
        const bool fetched = co_await checkPositions(*id, limit, messages);
        if (!guard || !fetched)
            co_return false;
        if (m_stopped)
            co_return true;
        // A threshold that is unset or not above 0 turns the drawdown part off. A failed drawdown
        // request does not end the run, as checkDrawdown() reports no result.
        if (threshold && *threshold > 0)
            co_await checkDrawdown(ReminderRules::text(account, QStringLiteral("accountName")), *id,
                                   *threshold, messages);
        if (!guard)
            co_return false;
        if (m_stopped)
            co_return true;
    }
    // The notifications were already added account by account; this opens one alert with the lines
    // together, and the tray shows the first of them.
    if (!messages.isEmpty() && signedInStill())
        remind(kStopLoss, QStringLiteral("止损/回撤提醒：") + messages.first(), QStringLiteral("止损提醒"),
               messages);
    co_return true;
}

QCoro::Task<bool> ReminderService::checkPositions(qint64 accountId, qint64 dailyLimit, QStringList &messages)
{
    QPointer guard(this);
    ReminderJournal::Reply<QList<QJsonObject>> positions = co_await m_journal->positions(accountId);
    if (!guard || !positions)
        co_return false;
    if (m_stopped)
        co_return true;
    // The account's alerts are noted and counted together: a note and a stored count per alert, for
    // tens of thousands of positions, held the window's thread for minutes.
    const QList<StopLossHit> hits = co_await readOnWorker(&stopLossHits, std::move(*positions));
    if (!guard)
        co_return false;
    // Tested again after the worker, before anything is noted, so that nothing is counted or
    // listed once another sign-in has taken place.
    if (m_stopped || !signedInStill())
        co_return true;
    // Read anew for each account, because earlier accounts and drawdowns raise it. With a limit of
    // 5, 3 stored and four new hits, two are taken and 5 is saved.
    qint64 counted = StorageUtils::getStopLossTodaysCount(m_user);
    QStringList found;
    for (const StopLossHit &hit : hits) {
        const QString key = alertedKey(m_user, hit.id);
        // Tested before the limit, so a hit that was already alerted uses up nothing of the day's
        // count.
        if (m_stopLossAlerted.contains(key))
            continue;
        // Hits past the limit are not put in the set, so they are not marked as alerted.
        if (dailyLimit > 0 && counted >= dailyLimit)
            break;
        m_stopLossAlerted.insert(key);
        found.append(hit.message);
        ++counted;
    }
    if (!found.isEmpty()) {
        NotificationCenter::instance().addAll(found, QStringLiteral("止损提醒"), NotifType::stopLoss);
        StorageUtils::saveStopLossTodaysCount(m_user, counted);
    }
    messages.append(found);
    co_return true;
}

// The daily limit is tested before the check starts only: a drawdown is rarer and weighs more.
QCoro::Task<> ReminderService::checkDrawdown(QString accountName, qint64 accountId, double threshold,
                                             QStringList &messages)
{
    // Accounts have a set of their own, so an account and a position with the same id do not
    // silence each other.
    const QString key = alertedKey(m_user, accountId);
    if (m_drawdownAlerted.contains(key) || m_stopped)
        co_return;
    QPointer guard(this);
    const ReminderJournal::Reply<ReminderJournal::Drawdown> drawdown
        = co_await m_journal->drawdown(accountId);
    // Leaving here does not note the key, so a failed request or a new high lets a later run ask
    // again.
    if (!guard || m_stopped || !drawdown || drawdown->isNewHigh || !signedInStill())
        co_return;
    // Meeting the threshold exactly alerts: a rate of 10 at a threshold of 10 goes on.
    if (drawdown->rate < threshold)
        co_return;
    m_drawdownAlerted.insert(key);
    const QString message = ReminderRules::drawdownMessage(accountName, drawdown->rate, threshold);
    messages.append(message);
    NotificationCenter::instance().add(message, QStringLiteral("回撤提醒"), NotifType::drawdown);
    countAlert();
}

void ReminderService::countAlert()
{
    // Drawdowns add to the count that limits stop-loss alerts and may carry it past the limit, for
    // example from 5 to 6.
    StorageUtils::saveStopLossTodaysCount(m_user, StorageUtils::getStopLossTodaysCount(m_user) + 1);
}

void ReminderService::remind(const QString &type, const QString &trayText, const QString &title,
                             const QStringList &lines)
{
    // The tray flashes even when there is no window to open the alert over.
    if (m_options.tray)
        m_options.tray->startFlashing(trayText);
    QWidget *context = m_options.dialogContext ? m_options.dialogContext() : nullptr;
    if (!context || !reminderAlerts())
        return;
    QPointer guard(this);
    // The alert can be answered long after this run, so it keeps the user by value: m_user may be
    // someone else by then, and the guard covers a service that has gone.
    reminderAlerts()->open(context, title, lines, [guard, type, user = m_user] {
        if (guard)
            guard->silenceToday(user, type);
    });
}

// What a sign-in began reports to it alone: a run whose user signed out meanwhile shows nothing to the next.
bool ReminderService::signedInStill() const
{
    // The counter is compared, not the user id, so signing out and in again as the same user also
    // ends what the earlier sign-in began.
    return StorageUtils::signInChanges() == m_signIn;
}

void ReminderService::silenceToday(std::optional<qint64> user, const QString &type)
{
    const QString today = QString::number(DayKey::today());
    // Stored locally first, so the silence holds on this machine even without a journal.
    StorageUtils::saveReminderSuppressToday(user, type, today);
    if (m_journal)
        m_journal->saveReminderSuppress(type, today);
}
