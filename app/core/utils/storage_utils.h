#pragma once

#include "core/storage/preference_store.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <expected>
#include <optional>

// Static access to what the application keeps on the user's machine between runs: the preference
// file, the login token in the operating system's secure store, and the local boxes with the
// k-line and forecast caches.
//
// Getters always answer with the type of their key: a stored value that does not fit (pulled from
// elsewhere or edited by hand) reads as the key's default. Setters never fail loudly; the setters of
// what the user chooses (the settings, the AI tool's, the hidden money, the AI terms) report whether
// the write reached the file. A write the file did not take is taken back in memory as well, so that
// the program goes on with what is stored, and it is logged.
class StorageUtils
{
public:
    StorageUtils() = delete;

    // Nothing, or why the preference file did not take a write, naming the file or folder at fault
    // and the reason ("无法在 … 中写入文件：磁盘空间不足").
    using Written = std::expected<void, QString>;

    // --- Start and end -------------------------------------------------------------------------

    // Opens the preference file, drops from it every value of a key the program does not read that is
    // larger than any of its own, and those values past a total together (read past on a worker, before the
    // file is parsed), saying which in the log, moves a token left in it by an older
    // version into the secure store, and opens the local boxes. Throws the StorageFailure
    // "本地存储初始化失败：" and the reason, naming the folder or file, when the preference file cannot
    // be opened; problems with the secure store or the boxes never leave it.
    static QCoro::Task<> init();
    // init() without waiting for the boxes: the preference file is open when it completes, and the
    // secure store is asked for the sign-in and then for the boxes' key, which open when it answers.
    // Until then the caches read as empty, and writes to them wait for the boxes. The start-up uses
    // it, so that a slow secure store delays only what needs the sign-in.
    static QCoro::Task<> open();
    // Completes when the boxes of the last open() are open, or could not be opened.
    static QCoro::Task<> boxesOpened();

    // The preference store; valid after init(). Code that owns a key of its own (the remote
    // configuration, notifications...) may read and write it here directly. Its changes are the memory's at
    // once and reach the file on a thread of the store's own, so no write holds the window.
    static PreferenceStore &preferences();
    static bool isInitialized();

    // Closes the box store, once it is open; the caches behave as empty from then on. Called just
    // before exit.
    static QCoro::Task<> closeBoxes();

    // Forgets every store and all in-memory state, as the end of the process would, so that a test
    // can start the storage again with init(). Not for application code. The secure store service
    // name and time limit let tests keep away from the user's own secrets and from real waits.
    struct TestOptions
    {
        QString secureStoreService;
        std::chrono::milliseconds secureStoreTimeLimit{5000};
    };
    static void resetForTests(const TestOptions &options);

    // --- Login token (secure store) -------------------------------------------------------------

    // The token read or saved in this run is kept in memory for the run (the secure store stays the
    // only place it is stored; a sign-out or a new sign-in replaces it), so a slow secure store
    // never signs the user out. A read the secure store does not answer in time gives none for
    // that call only. When the store cannot take a token, it lives for this run only. A token that
    // isUsableToken refuses is given as none, to every reader alike. Callers that ask while the store
    // is being read wait for that read.
    static QCoro::Task<std::optional<QString>> getToken();
    // A token that isUsableToken refuses is saved as none: the secure store keeps no token.
    static QCoro::Task<> saveToken(QString token);
    // One line of printable ASCII (it is sent in a header) in a login token's form: three dot-separated
    // parts, the middle one a Base64url JSON object.
    static bool isUsableToken(const QString &token);
    // Deletes the token from the secure store, then any copy left in the preferences. Throws a
    // StorageFailure when the secure store refused the deletion (the token would come back).
    static QCoro::Task<> clearToken();
    // The integer "id" of the stored token's payload; none for no token, an unreadable one, or an
    // id that is not an integer.
    static QCoro::Task<std::optional<qint64>> getUserId();
    // Grows at every sign-in and sign-out saved in this run: work begun for one sign-in tells by it
    // that the user may have changed since.
    static quint64 signInChanges();

    // --- Per-user orders (none / nothing written without a user id) -----------------------------

    static QCoro::Task<std::optional<QList<qint64>>> getAccountSortOrder();
    static QCoro::Task<> saveAccountSortOrder(QList<qint64> ids);
    static QCoro::Task<std::optional<QStringList>> getPositionSortOrder(qint64 accountId);
    static QCoro::Task<> savePositionSortOrder(qint64 accountId, QStringList codes);
    static QCoro::Task<std::optional<QStringList>> getFundSortOrder(qint64 accountId);
    static QCoro::Task<> saveFundSortOrder(qint64 accountId, QStringList codes);

    // --- Remembered selections ------------------------------------------------------------------

    static QCoro::Task<std::optional<QString>> getLastAccount();
    static QCoro::Task<> saveLastAccount(QString account);
    static QCoro::Task<std::optional<qint64>> getLastSelectedAccountId();
    static QCoro::Task<> saveLastSelectedAccountId(qint64 id);
    // The account the main screen showed last, whichever way it was chosen: the start asks for its
    // holdings while the account list loads.
    static std::optional<qint64> lastShownAccountId();
    static void saveLastShownAccountId(qint64 id);
    static QCoro::Task<std::optional<qint64>> getLastBuyConditionId();
    static QCoro::Task<> saveLastBuyConditionId(qint64 id);

    // --- Window ---------------------------------------------------------------------------------

    static std::optional<double> getWindowWidth();
    static std::optional<double> getWindowHeight();
    static std::optional<double> getWindowX();
    static std::optional<double> getWindowY();
    static bool getWindowMaximized();
    static QCoro::Task<> setWindowSize(double width, double height);
    static QCoro::Task<> setWindowPosition(double x, double y);
    static QCoro::Task<> setWindowMaximized(bool maximized);

    // --- Settings -------------------------------------------------------------------------------

    static bool getCloseToTray();
    static QCoro::Task<Written> saveCloseToTray(bool enabled);
    static QString getHomeTheme();
    static QCoro::Task<> saveHomeTheme(QString theme);
    static QColor getHomeThemeCustomColor();
    static QCoro::Task<> saveHomeThemeCustomColor(QColor color);
    static bool getReviewReminderEnabled();
    static QCoro::Task<Written> saveReviewReminderEnabled(bool enabled);
    static QString getReviewReminderTime();
    static QCoro::Task<Written> saveReviewReminderTime(QString time);
    static bool getUnsetStopLossReminderEnabled();
    static QCoro::Task<Written> saveUnsetStopLossReminderEnabled(bool enabled);
    static std::optional<double> getAccountDrawdownAlertPct();
    // None removes the key (the alert is off).
    static QCoro::Task<Written> saveAccountDrawdownAlertPct(std::optional<double> percent);
    static QString getStopLossTimeStart();
    static QCoro::Task<Written> saveStopLossTimeStart(QString time);
    static QString getStopLossTimeEnd();
    static QCoro::Task<Written> saveStopLossTimeEnd(QString time);
    static qint64 getStopLossDailyLimit();
    static QCoro::Task<Written> saveStopLossDailyLimit(qint64 limit);
    static bool getMcpEnabled();
    static QCoro::Task<Written> setMcpEnabled(bool enabled);
    static bool getMcpExpanded();
    static QCoro::Task<Written> setMcpExpanded(bool expanded);
    static QString getMcpVersion();
    static QCoro::Task<Written> setMcpVersion(QString version);
    static QString getMcpConfigPath();
    static QCoro::Task<Written> setMcpConfigPath(QString path);
    static bool getHideMoney();
    static QCoro::Task<Written> saveHideMoney(bool hidden);
    static bool getAiTermsAgreed();
    static QCoro::Task<Written> saveAiTermsAgreed(bool agreed);

    // --- Reminder and update bookkeeping (day keys as DayKey's digits, "20250309") ---------------

    // The day's reminder marks and count belong to the user they were given to (`userId`, the signed-in
    // user's id; none for a sign-in whose token names no user): another user signing in on the same day gets
    // his own reminders.
    static qint64 getStopLossTodaysCount(std::optional<qint64> userId);
    static QCoro::Task<> saveStopLossTodaysCount(std::optional<qint64> userId, qint64 count);
    static std::optional<QString> getReminderSuppressToday(std::optional<qint64> userId, const QString &type);
    static QCoro::Task<> saveReminderSuppressToday(std::optional<qint64> userId, QString type, QString dayKey);
    static std::optional<QString> getLastUnsetStopLossRemindDate(std::optional<qint64> userId);
    static QCoro::Task<> saveLastUnsetStopLossRemindDate(std::optional<qint64> userId, QString dayKey);
    static std::optional<QString> getLastReviewRemindDate(std::optional<qint64> userId);
    static QCoro::Task<> saveLastReviewRemindDate(std::optional<qint64> userId, QString dayKey);
    static std::optional<QString> getUpdateSkipToday();
    static QCoro::Task<> saveUpdateSkipToday(QString dayKey);

    // --- Documents other services keep in the preferences (none removes the key) ----------------

    static std::optional<QString> getWpConfigCache();
    static QCoro::Task<> saveWpConfigCache(std::optional<QString> json);
    static std::optional<QString> getWpCacheVersion();
    static QCoro::Task<> saveWpCacheVersion(std::optional<QString> version);
    // The synchronised settings changed here that the server has not taken yet (SettingsSyncService's
    // record of them), kept between runs.
    static std::optional<QString> getUnpushedSettings();
    static QCoro::Task<Written> saveUnpushedSettings(std::optional<QString> json);
    static std::optional<QString> getNotificationRecords();
    static QCoro::Task<> saveNotificationRecords(std::optional<QString> json);
    static std::optional<QString> getAccountOverviewDataCache();
    // Today's copy of the overview, whose user and day it is, in one write of the file: a write cut short
    // leaves the copy before it whole, never a list of another user or day marked as today's.
    static QCoro::Task<> saveAccountOverviewDayCache(qint64 userId, QString json, QString dayKey);
    static std::optional<QString> getAccountOverviewCacheDate();
    static std::optional<QString> getAccountOverviewOrder();
    static QCoro::Task<> saveAccountOverviewOrder(std::optional<QString> ids);
    static std::optional<QString> getAccountOverviewCollapsed();
    static QCoro::Task<> saveAccountOverviewCollapsed(std::optional<QString> ids);
    static std::optional<QString> getAccountOverviewTableColCollapsed();
    static QCoro::Task<> saveAccountOverviewTableColCollapsed(std::optional<QString> columns);
    static std::optional<qint64> getAccountOverviewCacheUser();
    // Removes the overview's day cache and layout, as a sign-out does.
    static void forgetAccountOverview();
    static bool getAccountOverviewTable();
    static QCoro::Task<> saveAccountOverviewTable(bool collapsed);

    // --- Local boxes and caches -----------------------------------------------------------------

    // Daily k-line rows of a stock, kept whole under the code exactly as given.
    static QCoro::Task<> saveKLineData(QString code, QList<QJsonObject> rows);
    static std::optional<QList<QJsonObject>> getKLineData(const QString &code);
    static QCoro::Task<> clearKLineData(QString code);

    // Daily rows of an off-exchange fund with the day they were written; with freshOnly only
    // rows written today are returned.
    static QCoro::Task<> saveFundKLineData(QString code, QList<QJsonObject> rows);
    static std::optional<QList<QJsonObject>> getFundKLineData(const QString &code, bool freshOnly = true);

    // Today's AI forecast of a stock; a forecast of another day reads as none.
    static QCoro::Task<> savePrediction(QString code, QJsonObject payload);
    static std::optional<QJsonObject> getPrediction(const QString &code);
    static QCoro::Task<> deletePrediction(QString code);

    // Forgets the remembered forecasts and empties every box. Throws a StorageFailure when a box
    // could not be emptied.
    static QCoro::Task<> clearAllCaches();
};
