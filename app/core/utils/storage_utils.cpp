#include "core/utils/storage_utils.h"

#include "core/errors/failure.h"
#include "core/platform/secure_store.h"
#include "core/storage/local_caches.h"
#include "core/utils/clock.h"
#include "core/utils/diagnostics.h"
#include "core/utils/json_values.h"
#include "core/utils/jwt_utils.h"
#include "core/utils/preference_value.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <memory>
#include <utility>

namespace {

const QString tokenKey = QStringLiteral("jwt_token");

struct StorageState
{
    explicit StorageState(const QString &service = SecureStore::defaultService(),
                          std::chrono::milliseconds timeLimit = SecureStore::defaultTimeLimit)
        : secrets(std::make_shared<SecureStore>(service, timeLimit))
    {
    }

    std::unique_ptr<QSettings> preferences;
    std::shared_ptr<SecureStore> secrets;
    std::shared_ptr<LocalCaches> caches = std::make_shared<LocalCaches>();
    // The sign-in of this run as the secure store last told it or as it was last saved or cleared:
    // none until then, then a token or "no token". The secure store stays the only place it is kept.
    std::optional<std::optional<QString>> knownToken;
    // Counts saves and clears, so that a read that was under way meanwhile does not undo them.
    quint64 tokenChanges = 0;
};

// Never destroyed: at process exit Qt SQL's own globals are gone before ours, so closing the boxes then
// would crash. The exit paths close them with closeBoxes() while Qt is still alive.
StorageState &state()
{
    static StorageState *value = new StorageState;
    return *value;
}

QString preferencesPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("vornic/preferences.ini"));
}

// QSettings opens lazily and reports nothing until a sync: prove the file can be written now,
// so a broken store is found at start and not when the first preference is lost.
bool openPreferences()
{
    const QString path = preferencesPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    auto store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    store->sync();
    const QFileInfo file(path);
    const bool writable = file.exists() ? file.isWritable() : QFileInfo(file.absolutePath()).isWritable();
    if (store->status() == QSettings::AccessError || !writable)
        return false;
    state().preferences = std::move(store);
    return true;
}

// --- Typed preference access ---------------------------------------------------------------------

QVariant stored(const QString &key)
{
    QSettings *preferences = state().preferences.get();
    return preferences ? preferences->value(key) : QVariant();
}

bool readBool(const QString &key, bool fallback)
{
    return PreferenceValue::toBool(stored(key)).value_or(fallback);
}

std::optional<qint64> readInt(const QString &key)
{
    return PreferenceValue::toInt64(stored(key));
}

std::optional<double> readDouble(const QString &key)
{
    return PreferenceValue::toDouble(stored(key));
}

std::optional<QString> readText(const QString &key)
{
    return PreferenceValue::toText(stored(key));
}

QString readText(const QString &key, const QString &fallback)
{
    return readText(key).value_or(fallback);
}

// Writes reach the file before they count as done. A file with lines QSettings cannot parse still
// takes the write, so only an access error is a failure.
bool flush(QSettings &preferences)
{
    preferences.sync();
    return preferences.status() != QSettings::AccessError;
}

bool write(const QList<std::pair<QString, QVariant>> &values)
{
    QSettings *preferences = state().preferences.get();
    if (!preferences)
        return false;
    for (const auto &[key, value] : values)
        preferences->setValue(key, value);
    return flush(*preferences);
}

bool write(const QString &key, const QVariant &value)
{
    return write({{key, value}});
}

bool removeKey(const QString &key)
{
    QSettings *preferences = state().preferences.get();
    if (!preferences)
        return false;
    preferences->remove(key);
    return flush(*preferences);
}

bool writeOrRemove(const QString &key, const std::optional<QString> &value)
{
    return value ? write(key, *value) : removeKey(key);
}

QString compactJson(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The stored text of an order as a JSON array; none when absent, empty or not an array.
std::optional<QJsonArray> storedArray(const QString &key)
{
    const auto text = readText(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

std::optional<qint64> truncated(const QJsonValue &value)
{
    if (const auto whole = JsonValues::integer(value))
        return whole;
    if (!value.isDouble())
        return std::nullopt;
    constexpr double limit = 9223372036854775808.0;
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<QStringList> textsOf(const QJsonArray &array)
{
    QStringList texts;
    for (const QJsonValue &value : array)
        texts.append(JsonValues::textForm(value));
    return texts;
}

QString orderKey(const QString &kind, qint64 userId)
{
    return QStringLiteral("pc_sort_%1_%2").arg(kind).arg(userId);
}

QString orderKey(const QString &kind, qint64 userId, qint64 accountId)
{
    return QStringLiteral("pc_sort_%1_%2_%3").arg(kind).arg(userId).arg(accountId);
}

// --- Token -------------------------------------------------------------------------------------

// A copy: a coroutine that co_returns a longer-lived lvalue has it moved from by QCoro's promise.
std::optional<QString> knownToken()
{
    return state().knownToken.value_or(std::nullopt);
}

void rememberToken(std::optional<QString> token)
{
    ++state().tokenChanges;
    state().knownToken = std::move(token);
}

// A token left in the preferences by an older version moves to the secure store. If the move fails
// it stays where it is and is tried again at the next start; an empty text is left alone.
QCoro::Task<> moveLegacyToken()
{
    const auto legacy = readText(tokenKey);
    if (!legacy || legacy->isEmpty())
        co_return;
    const auto secrets = state().secrets;
    if (co_await secrets->write(tokenKey, *legacy) != SecureStore::Status::Ok) {
        qCWarning(lcDiag) << "[Storage] could not move the stored sign-in to the secure store";
        co_return;
    }
    rememberToken(*legacy);
    removeKey(tokenKey);
}

} // namespace

// --- Start and end -------------------------------------------------------------------------------

QCoro::Task<> StorageUtils::init()
{
    if (!openPreferences())
        throw Failure::storage(QStringLiteral("本地存储初始化失败"));
    co_await moveLegacyToken();
    const auto caches = state().caches;
    const auto secrets = state().secrets;
    co_await caches->openBoxes(secrets, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QSettings &StorageUtils::preferences()
{
    return *state().preferences;
}

bool StorageUtils::isInitialized()
{
    return state().preferences != nullptr;
}

QCoro::Task<> StorageUtils::closeBoxes()
{
    state().caches->closeBoxes();
    co_return;
}

void StorageUtils::resetForTests(const TestOptions &options)
{
    state().caches->closeBoxes();
    state() = StorageState(options.secureStoreService, options.secureStoreTimeLimit);
}

// --- Login token ---------------------------------------------------------------------------------

// The secure store is asked until it has answered once; a call it does not answer in time goes
// without a token, and the next call asks again.
QCoro::Task<std::optional<QString>> StorageUtils::getToken()
{
    if (state().knownToken)
        co_return knownToken();
    const quint64 changes = state().tokenChanges;
    const auto secrets = state().secrets;
    const SecureStore::ReadResult stored = co_await secrets->read(tokenKey);
    if (changes != state().tokenChanges)
        co_return knownToken();
    if (stored.status == SecureStore::Status::Failed) {
        qCWarning(lcDiag) << "[Storage] the secure store did not answer; asked again next time";
        co_return std::nullopt;
    }
    const std::optional<QString> token
        = stored.status == SecureStore::Status::Ok ? std::optional<QString>(stored.value) : std::nullopt;
    state().knownToken = token;
    co_return token;
}

// Kept for the run at once, also when the secure store does not take it: the user stays signed in
// until the application ends and signs in again at the next start.
QCoro::Task<> StorageUtils::saveToken(QString token)
{
    rememberToken(token);
    const auto secrets = state().secrets;
    if (co_await secrets->write(tokenKey, token) == SecureStore::Status::Ok)
        co_return;
    qCWarning(lcDiag) << "[Storage] secure store unavailable; the sign-in lasts for this run only";
    // An older token must not come back at the next start in place of this sign-in.
    co_await secrets->remove(tokenKey);
}

// A failed deletion counts only when the token can still be read: then it would come back at the
// next start and signing out must not pretend to have worked. A store that cannot be reached at
// all holds nothing this run can see, and the sign-out goes on in memory.
QCoro::Task<> StorageUtils::clearToken()
{
    rememberToken(std::nullopt);
    const auto secrets = state().secrets;
    const SecureStore::Status removed = co_await secrets->remove(tokenKey);
    if (removed == SecureStore::Status::Failed) {
        const SecureStore::ReadResult left = co_await secrets->read(tokenKey);
        if (left.status == SecureStore::Status::Ok) {
            rememberToken(left.value);
            throw Failure::storage(QStringLiteral("登录凭证清除失败"));
        }
    }
    removeKey(tokenKey);
}

QCoro::Task<std::optional<qint64>> StorageUtils::getUserId()
{
    const std::optional<QString> token = co_await getToken();
    if (!token || token->isEmpty())
        co_return std::nullopt;
    const auto payload = JwtUtils::parsePayload(*token);
    if (!payload)
        co_return std::nullopt;
    co_return JsonValues::integer(payload->value(QStringLiteral("id")));
}

// --- Per-user orders -----------------------------------------------------------------------------

QCoro::Task<std::optional<QList<qint64>>> StorageUtils::getAccountSortOrder()
{
    const auto userId = co_await getUserId();
    if (!userId)
        co_return std::nullopt;
    const auto array = storedArray(orderKey(QStringLiteral("account"), *userId));
    if (!array)
        co_return std::nullopt;
    QList<qint64> ids;
    for (const QJsonValue &value : *array) {
        const auto id = truncated(value);
        if (!id)
            co_return std::nullopt;
        ids.append(*id);
    }
    co_return ids;
}

QCoro::Task<> StorageUtils::saveAccountSortOrder(QList<qint64> ids)
{
    const auto userId = co_await getUserId();
    if (!userId)
        co_return;
    QJsonArray array;
    for (const qint64 id : ids)
        array.append(id);
    write(orderKey(QStringLiteral("account"), *userId), compactJson(array));
}

QCoro::Task<std::optional<QStringList>> StorageUtils::getPositionSortOrder(qint64 accountId)
{
    const auto userId = co_await getUserId();
    if (!userId)
        co_return std::nullopt;
    const auto array = storedArray(orderKey(QStringLiteral("position"), *userId, accountId));
    co_return array ? textsOf(*array) : std::nullopt;
}

QCoro::Task<> StorageUtils::savePositionSortOrder(qint64 accountId, QStringList codes)
{
    const auto userId = co_await getUserId();
    if (!userId)
        co_return;
    write(orderKey(QStringLiteral("position"), *userId, accountId), compactJson(QJsonArray::fromStringList(codes)));
}

QCoro::Task<std::optional<QStringList>> StorageUtils::getFundSortOrder(qint64 accountId)
{
    const auto userId = co_await getUserId();
    if (!userId)
        co_return std::nullopt;
    const auto array = storedArray(orderKey(QStringLiteral("fund_position"), *userId, accountId));
    co_return array ? textsOf(*array) : std::nullopt;
}

QCoro::Task<> StorageUtils::saveFundSortOrder(qint64 accountId, QStringList codes)
{
    const auto userId = co_await getUserId();
    if (!userId)
        co_return;
    write(orderKey(QStringLiteral("fund_position"), *userId, accountId),
          compactJson(QJsonArray::fromStringList(codes)));
}

// --- Remembered selections -----------------------------------------------------------------------

QCoro::Task<std::optional<QString>> StorageUtils::getLastAccount()
{
    co_return readText(QStringLiteral("last_account"));
}

QCoro::Task<> StorageUtils::saveLastAccount(QString account)
{
    write(QStringLiteral("last_account"), account);
    co_return;
}

QCoro::Task<std::optional<qint64>> StorageUtils::getLastSelectedAccountId()
{
    co_return readInt(QStringLiteral("last_selected_account_id"));
}

QCoro::Task<> StorageUtils::saveLastSelectedAccountId(qint64 id)
{
    write(QStringLiteral("last_selected_account_id"), id);
    co_return;
}

QCoro::Task<std::optional<qint64>> StorageUtils::getLastBuyConditionId()
{
    co_return readInt(QStringLiteral("last_buy_condition_id"));
}

QCoro::Task<> StorageUtils::saveLastBuyConditionId(qint64 id)
{
    write(QStringLiteral("last_buy_condition_id"), id);
    co_return;
}

// --- Window --------------------------------------------------------------------------------------

std::optional<double> StorageUtils::getWindowWidth()
{
    return readDouble(QStringLiteral("window_width"));
}

std::optional<double> StorageUtils::getWindowHeight()
{
    return readDouble(QStringLiteral("window_height"));
}

std::optional<double> StorageUtils::getWindowX()
{
    return readDouble(QStringLiteral("window_x"));
}

std::optional<double> StorageUtils::getWindowY()
{
    return readDouble(QStringLiteral("window_y"));
}

bool StorageUtils::getWindowMaximized()
{
    return readBool(QStringLiteral("window_maximized"), false);
}

QCoro::Task<> StorageUtils::setWindowSize(double width, double height)
{
    write({{QStringLiteral("window_width"), width}, {QStringLiteral("window_height"), height}});
    co_return;
}

QCoro::Task<> StorageUtils::setWindowPosition(double x, double y)
{
    write({{QStringLiteral("window_x"), x}, {QStringLiteral("window_y"), y}});
    co_return;
}

QCoro::Task<> StorageUtils::setWindowMaximized(bool maximized)
{
    write(QStringLiteral("window_maximized"), maximized);
    co_return;
}

// --- Settings ------------------------------------------------------------------------------------

bool StorageUtils::getCloseToTray()
{
    return readBool(QStringLiteral("setting_close_to_tray"), true);
}

QCoro::Task<> StorageUtils::saveCloseToTray(bool enabled)
{
    write(QStringLiteral("setting_close_to_tray"), enabled);
    co_return;
}

QString StorageUtils::getHomeTheme()
{
    return readText(QStringLiteral("setting_home_theme"), QStringLiteral("darkBlue"));
}

QCoro::Task<> StorageUtils::saveHomeTheme(QString theme)
{
    write(QStringLiteral("setting_home_theme"), theme);
    co_return;
}

// Stored as the 32-bit ARGB value; a value pulled as a signed number keeps its low 32 bits.
QColor StorageUtils::getHomeThemeCustomColor()
{
    const qint64 argb = readInt(QStringLiteral("setting_home_theme_color")).value_or(0xFF1A3A5C);
    return QColor::fromRgba(static_cast<QRgb>(argb & 0xFFFFFFFF));
}

QCoro::Task<> StorageUtils::saveHomeThemeCustomColor(QColor color)
{
    write(QStringLiteral("setting_home_theme_color"), static_cast<qint64>(color.rgba()));
    co_return;
}

bool StorageUtils::getReviewReminderEnabled()
{
    return readBool(QStringLiteral("pc_setting_review_reminder_enabled"), false);
}

QCoro::Task<> StorageUtils::saveReviewReminderEnabled(bool enabled)
{
    write(QStringLiteral("pc_setting_review_reminder_enabled"), enabled);
    co_return;
}

QString StorageUtils::getReviewReminderTime()
{
    return readText(QStringLiteral("pc_setting_review_reminder_time"), QStringLiteral("15:30"));
}

QCoro::Task<> StorageUtils::saveReviewReminderTime(QString time)
{
    write(QStringLiteral("pc_setting_review_reminder_time"), time);
    co_return;
}

bool StorageUtils::getUnsetStopLossReminderEnabled()
{
    return readBool(QStringLiteral("pc_setting_unset_stop_loss_reminder_enabled"), false);
}

QCoro::Task<> StorageUtils::saveUnsetStopLossReminderEnabled(bool enabled)
{
    write(QStringLiteral("pc_setting_unset_stop_loss_reminder_enabled"), enabled);
    co_return;
}

std::optional<double> StorageUtils::getAccountDrawdownAlertPct()
{
    return readDouble(QStringLiteral("pc_setting_account_drawdown_pct"));
}

QCoro::Task<> StorageUtils::saveAccountDrawdownAlertPct(std::optional<double> percent)
{
    const QString key = QStringLiteral("pc_setting_account_drawdown_pct");
    if (percent)
        write(key, *percent);
    else
        removeKey(key);
    co_return;
}

QString StorageUtils::getStopLossTimeStart()
{
    return readText(QStringLiteral("pc_setting_stop_loss_time_start"), QStringLiteral("09:00"));
}

QCoro::Task<> StorageUtils::saveStopLossTimeStart(QString time)
{
    write(QStringLiteral("pc_setting_stop_loss_time_start"), time);
    co_return;
}

QString StorageUtils::getStopLossTimeEnd()
{
    return readText(QStringLiteral("pc_setting_stop_loss_time_end"), QStringLiteral("15:00"));
}

QCoro::Task<> StorageUtils::saveStopLossTimeEnd(QString time)
{
    write(QStringLiteral("pc_setting_stop_loss_time_end"), time);
    co_return;
}

qint64 StorageUtils::getStopLossDailyLimit()
{
    return readInt(QStringLiteral("pc_setting_stop_loss_daily_limit")).value_or(10);
}

QCoro::Task<> StorageUtils::saveStopLossDailyLimit(qint64 limit)
{
    write(QStringLiteral("pc_setting_stop_loss_daily_limit"), limit);
    co_return;
}

bool StorageUtils::getMcpEnabled()
{
    return readBool(QStringLiteral("pc_mcp_enabled"), false);
}

QCoro::Task<bool> StorageUtils::setMcpEnabled(bool enabled)
{
    co_return write(QStringLiteral("pc_mcp_enabled"), enabled);
}

bool StorageUtils::getMcpExpanded()
{
    return readBool(QStringLiteral("pc_mcp_expanded"), false);
}

QCoro::Task<bool> StorageUtils::setMcpExpanded(bool expanded)
{
    co_return write(QStringLiteral("pc_mcp_expanded"), expanded);
}

QString StorageUtils::getMcpVersion()
{
    return readText(QStringLiteral("pc_mcp_version"), QString(""));
}

QCoro::Task<bool> StorageUtils::setMcpVersion(QString version)
{
    co_return write(QStringLiteral("pc_mcp_version"), version);
}

QString StorageUtils::getMcpConfigPath()
{
    return readText(QStringLiteral("pc_mcp_config_path"), QString(""));
}

QCoro::Task<bool> StorageUtils::setMcpConfigPath(QString path)
{
    co_return write(QStringLiteral("pc_mcp_config_path"), path);
}

bool StorageUtils::getHideMoney()
{
    return readBool(QStringLiteral("hide_money"), false);
}

QCoro::Task<> StorageUtils::saveHideMoney(bool hidden)
{
    write(QStringLiteral("hide_money"), hidden);
    co_return;
}

bool StorageUtils::getAiTermsAgreed()
{
    return readBool(QStringLiteral("ai_terms_agreed"), false);
}

QCoro::Task<> StorageUtils::saveAiTermsAgreed(bool agreed)
{
    write(QStringLiteral("ai_terms_agreed"), agreed);
    co_return;
}

// --- Reminder and update bookkeeping -------------------------------------------------------------

qint64 StorageUtils::getStopLossTodaysCount()
{
    return readInt(QStringLiteral("pc_setting_stop_loss_today_") + todayDayKey()).value_or(0);
}

QCoro::Task<> StorageUtils::saveStopLossTodaysCount(qint64 count)
{
    write(QStringLiteral("pc_setting_stop_loss_today_") + todayDayKey(), count);
    co_return;
}

std::optional<QString> StorageUtils::getReminderSuppressToday(const QString &type)
{
    return readText(QStringLiteral("pc_setting_reminder_suppress_%1_today").arg(type));
}

QCoro::Task<> StorageUtils::saveReminderSuppressToday(QString type, QString dayKey)
{
    write(QStringLiteral("pc_setting_reminder_suppress_%1_today").arg(type), dayKey);
    co_return;
}

std::optional<QString> StorageUtils::getLastUnsetStopLossRemindDate()
{
    return readText(QStringLiteral("pc_setting_last_unset_stop_loss_remind_date"));
}

QCoro::Task<> StorageUtils::saveLastUnsetStopLossRemindDate(QString dayKey)
{
    write(QStringLiteral("pc_setting_last_unset_stop_loss_remind_date"), dayKey);
    co_return;
}

std::optional<QString> StorageUtils::getLastReviewRemindDate()
{
    return readText(QStringLiteral("pc_setting_last_review_remind_date"));
}

QCoro::Task<> StorageUtils::saveLastReviewRemindDate(QString dayKey)
{
    write(QStringLiteral("pc_setting_last_review_remind_date"), dayKey);
    co_return;
}

std::optional<QString> StorageUtils::getUpdateSkipToday()
{
    return readText(QStringLiteral("pc_setting_update_skip_today"));
}

QCoro::Task<> StorageUtils::saveUpdateSkipToday(QString dayKey)
{
    write(QStringLiteral("pc_setting_update_skip_today"), dayKey);
    co_return;
}

// --- Documents other services keep in the preferences --------------------------------------------

std::optional<QString> StorageUtils::getWpConfigCache()
{
    return readText(QStringLiteral("wp_config_cache"));
}

QCoro::Task<> StorageUtils::saveWpConfigCache(std::optional<QString> json)
{
    writeOrRemove(QStringLiteral("wp_config_cache"), json);
    co_return;
}

std::optional<QString> StorageUtils::getWpCacheVersion()
{
    return readText(QStringLiteral("wp_cache_version"));
}

QCoro::Task<> StorageUtils::saveWpCacheVersion(std::optional<QString> version)
{
    writeOrRemove(QStringLiteral("wp_cache_version"), version);
    co_return;
}

std::optional<QString> StorageUtils::getNotificationRecords()
{
    return readText(QStringLiteral("notification_records"));
}

QCoro::Task<> StorageUtils::saveNotificationRecords(std::optional<QString> json)
{
    writeOrRemove(QStringLiteral("notification_records"), json);
    co_return;
}

std::optional<QString> StorageUtils::getAccountOverviewDataCache()
{
    return readText(QStringLiteral("account_overview_data_cache"));
}

QCoro::Task<> StorageUtils::saveAccountOverviewDataCache(std::optional<QString> json)
{
    writeOrRemove(QStringLiteral("account_overview_data_cache"), json);
    co_return;
}

std::optional<QString> StorageUtils::getAccountOverviewCacheDate()
{
    return readText(QStringLiteral("account_overview_cache_date"));
}

QCoro::Task<> StorageUtils::saveAccountOverviewCacheDate(std::optional<QString> dayKey)
{
    writeOrRemove(QStringLiteral("account_overview_cache_date"), dayKey);
    co_return;
}

std::optional<QString> StorageUtils::getAccountOverviewOrder()
{
    return readText(QStringLiteral("account_overview_order"));
}

QCoro::Task<> StorageUtils::saveAccountOverviewOrder(std::optional<QString> ids)
{
    writeOrRemove(QStringLiteral("account_overview_order"), ids);
    co_return;
}

std::optional<QString> StorageUtils::getAccountOverviewCollapsed()
{
    return readText(QStringLiteral("account_overview_collapsed"));
}

QCoro::Task<> StorageUtils::saveAccountOverviewCollapsed(std::optional<QString> ids)
{
    writeOrRemove(QStringLiteral("account_overview_collapsed"), ids);
    co_return;
}

std::optional<QString> StorageUtils::getAccountOverviewTableColCollapsed()
{
    return readText(QStringLiteral("account_overview_table_col_collapsed"));
}

QCoro::Task<> StorageUtils::saveAccountOverviewTableColCollapsed(std::optional<QString> columns)
{
    writeOrRemove(QStringLiteral("account_overview_table_col_collapsed"), columns);
    co_return;
}

bool StorageUtils::getAccountOverviewTable()
{
    return readBool(QStringLiteral("account_overview_table"), false);
}

QCoro::Task<> StorageUtils::saveAccountOverviewTable(bool collapsed)
{
    write(QStringLiteral("account_overview_table"), collapsed);
    co_return;
}

QString StorageUtils::dayKey(const QDate &date)
{
    return QStringLiteral("%1%2%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString StorageUtils::todayDayKey()
{
    return dayKey(Clock::today());
}

// --- Local boxes and caches ----------------------------------------------------------------------

QCoro::Task<> StorageUtils::saveKLineData(QString code, QList<QJsonObject> rows)
{
    state().caches->saveKLineData(code, rows);
    co_return;
}

std::optional<QList<QJsonObject>> StorageUtils::getKLineData(const QString &code)
{
    return state().caches->kLineData(code);
}

QCoro::Task<> StorageUtils::clearKLineData(QString code)
{
    state().caches->clearKLineData(code);
    co_return;
}

QCoro::Task<> StorageUtils::saveFundKLineData(QString code, QList<QJsonObject> rows)
{
    state().caches->saveFundKLineData(code, rows);
    co_return;
}

std::optional<QList<QJsonObject>> StorageUtils::getFundKLineData(const QString &code, bool freshOnly)
{
    return state().caches->fundKLineData(code, freshOnly);
}

QCoro::Task<> StorageUtils::savePrediction(QString code, QJsonObject payload)
{
    state().caches->savePrediction(code, payload);
    co_return;
}

std::optional<QJsonObject> StorageUtils::getPrediction(const QString &code)
{
    return state().caches->prediction(code);
}

QCoro::Task<> StorageUtils::deletePrediction(QString code)
{
    state().caches->deletePrediction(code);
    co_return;
}

QCoro::Task<> StorageUtils::clearAllCaches()
{
    if (!state().caches->clearAll())
        throw Failure::storage(QStringLiteral("本地缓存清理失败"));
    co_return;
}
