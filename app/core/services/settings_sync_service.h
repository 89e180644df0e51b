#pragma once

#include "core/network/ordered_json_object.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

// Keeps ten of the user's settings on the journal server so that they follow the user to another
// installation: pulled by the splash at a start with a stored sign-in and by every sign-in of the run,
// pushed by the settings page after a change, reset at sign-out. The values live in the preferences;
// their readers know nothing of this.
//
// A push is allowed once a pull of this run has ended with settings or an error; a push asked for while
// a pull is under way is made once it has ended. A setting changed here is owed to the server until a
// push has been taken: a pull keeps it over the pulled value, so that the user's change is neither
// overwritten nor lost. What is owed is kept in the preferences for the signed-in user, so that a change
// the exit did not wait for (a slow pull still under way) or a push that failed is pushed after the
// next pull of that user, at the next start or sign-in, instead of being undone by it. After a pull that
// failed, a push first pulls once more, so that values changed on another installation are not
// overwritten with stale ones; the settings owed are kept.
class SettingsSyncService : public QObject
{
    Q_OBJECT
public:
    static SettingsSyncService &instance();

    // GET /settings?platform=windows; never throws.
    QCoro::Task<> pullSettings();
    // PUT /settings?platform=windows with {"settingsJson": text}; never throws, nothing retried. One push
    // runs at a time: a call while one runs makes one more push after it, with the values of that moment,
    // and completes at once, as does a call while a pull is under way.
    QCoro::Task<> pushSettings();
    // Completes once no push runs or waits for a pull. The exit waits for it (within a limit), so that a
    // change reaches the server in this run when it can; what it does not wait for stays owed.
    QCoro::Task<> pushesEnded();
    // At sign-out: pushes stay off until the next sign-in's pull. What the user owes the server stays
    // stored for that user's next pull.
    void reset();

    bool pullDone() const { return m_pullDone; }

    // Stores each of the ten synchronised settings under its preference key, typed as it came; a
    // value of another kind than the setting's (null, lists and objects too) or outside its range
    // (SyncedSettings) is skipped, and so is every other member, and the stop-loss times when the window
    // they would leave ends before it starts. Preference keys in `keep` are left as they are.
    static void applySettingsToLocal(const QJsonObject &settings, const QStringList &keep = {});
    // The stored ones of the ten settings, in their order, under their member names.
    static OrderedJsonObject collectLocalSettings();
    static QString preferenceKey(const QString &member);

signals:
    // A pull has stored the server's values: whatever shows them reads them again.
    void settingsApplied();
    // No push runs or waits any more.
    void pushesSettled();

private:
    SettingsSyncService() = default;

    QCoro::Task<> pull(bool again);
    QCoro::Task<> pushOnce();
    QHash<QString, QVariant> localSnapshot() const;
    void noteLocalChanges();
    // Takes what `user`, whose sign-in this is, still owes the server from the preferences.
    void takeOwed(std::optional<qint64> user);
    void storeOwed();

    bool m_pullDone = false;
    bool m_lastPullFailed = false;
    bool m_pushRunning = false;
    bool m_pushAgain = false;
    // Pulls of this sign-in still waiting for their answer, and whether a push waits for them.
    int m_pullsRunning = 0;
    bool m_pushAfterPull = false;
    // Ends pulls that were running when reset() came.
    quint64 m_generation = 0;
    // The local values as last looked at since the first pull of this sign-in began, and the preference
    // keys changed here that no push has brought to the server yet.
    QHash<QString, QVariant> m_lastSeen;
    QSet<QString> m_owed;
    // The user of this sign-in (none for a token without one), once the first pull has read it.
    std::optional<std::optional<qint64>> m_user;
};
