#pragma once

#include "core/services/reminder_journal.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ReminderAlerts;
class ReminderTray;
class QWidget;

// Reminds the user of the day's review and of held stocks without a stop loss, and alerts on stop-loss
// and drawdown, on a timer of its own: a first check a while after start, then one every interval.
// Settings are read afresh from the preferences at every check. Each hit becomes an in-app
// notification, a flashing tray icon and an alert whose "今日不再提醒" silences that kind of reminder
// for the rest of the day, here and on the server. The day's marks and count are the signed-in user's:
// another user signing in on the same day gets his own reminders, and a check that began for a user who
// has signed out since reports nothing.
//
//     ReminderService::instance().setDialogContext(...);   // the shell: where alerts open
//     ReminderService::instance().setTray(...);            // the shell: the icon that flashes
//     ReminderService::instance().start();                 // the shell, once it is up
//     ReminderService::instance().stop();    // just before the process ends
class ReminderService : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        std::chrono::milliseconds firstCheckDelay{15000};
        std::chrono::milliseconds checkInterval{300000};
        // The tray to flash (none: no flashing), given by the shell that shows the journal.
        ReminderTray *tray = nullptr;
        // Where alerts open (none: no alert), given by the shell that shows the journal.
        std::function<QWidget *()> dialogContext;
    };

    static ReminderService &instance();
    // How alerts are shown: the shared UI layer sets it when the library loads.
    static void setAlerts(ReminderAlerts *alerts);

    // Both talk to the journal server configured when they are made.
    explicit ReminderService(QObject *parent = nullptr);
    explicit ReminderService(Options options, QObject *parent = nullptr);

    // Alerts open over what `context` gives from then on (the shell's navigator); none gives no alert.
    void setDialogContext(std::function<QWidget *()> context);
    // Hits flash `tray` from then on; none flashes nothing.
    void setTray(ReminderTray *tray);

    // Only the first call after construction or stop() has an effect: it pulls the reminder types
    // silenced today from the server and schedules the checks.
    void start();
    // Cancels the checks to come; a check under way ends at its next step.
    void stop();

    bool isRunning() const { return m_started; }
    bool isChecking() const { return m_checking; }

    // One check run now, unless one is under way or the service is stopped.
    QCoro::Task<> runChecks();

signals:
    // A check run has ended, whatever it found.
    void checksFinished();

private:
    QCoro::Task<> runSignedInChecks();
    // Each check yields false when a failed request ends the run.
    QCoro::Task<bool> checkReviewReminder();
    QCoro::Task<bool> checkUnsetStopLoss();
    QCoro::Task<bool> checkStopLossAndDrawdown();
    // Alerts of one account's positions that hit their stop loss; false when the request failed.
    QCoro::Task<bool> checkPositions(qint64 accountId, qint64 dailyLimit, QStringList &messages);
    // The drawdown alert of one account, when its drawdown reaches the threshold.
    QCoro::Task<> checkDrawdown(QString accountName, qint64 accountId, double threshold,
                                QStringList &messages);

    void remindReview();
    void remindUnsetStopLoss(const QStringList &names);
    QCoro::Task<> pullSilencedTypes();
    QCoro::Task<> pullSilencedTypesFor(std::optional<qint64> user);
    bool signedInStill() const;
    // The tray and the alert of a hit; the alert can silence `type` for the day.
    void remind(const QString &type, const QString &trayText, const QString &title,
                const QStringList &lines);
    void silenceToday(std::optional<qint64> user, const QString &type);
    void countAlert();

    Options m_options;
    std::unique_ptr<ReminderJournal> m_journal;
    QTimer m_firstCheck;
    QTimer m_timer;
    bool m_started = false;
    bool m_checking = false;
    bool m_stopped = false;
    // The user the checks under way run for (none: a sign-in whose token names no user), and the sign-in's
    // count of changes when they began (StorageUtils::signInChanges).
    std::optional<qint64> m_user;
    quint64 m_signIn = 0;
    // The user whose silenced types the server was last asked for.
    std::optional<std::optional<qint64>> m_silencedPulledFor;
    // "<user>:<day key>:<position id>" and "<user>:<day key>:<account id>" of the alerts given in this run.
    QSet<QString> m_stopLossAlerted;
    QSet<QString> m_drawdownAlerted;
};
