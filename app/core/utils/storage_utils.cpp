#include "core/utils/storage_utils.h"

#include "core/errors/failure.h"
#include "core/platform/platform_paths.h"
#include "core/platform/secure_store.h"
#include "core/storage/local_caches.h"
#include "core/storage/preference_file_bound.h"
#include "core/storage/preference_store.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "core/utils/diagnostics.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/json_values.h"
#include "core/utils/jwt_utils.h"
#include "core/utils/peer_text.h"
#include "core/utils/preference_key.h"
#include "core/utils/preference_value.h"
#include "core/utils/worker_pools.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

const QString tokenKey = QStringLiteral("jwt_token");

// Work under way that later callers wait for instead of starting it again.
class Completion : public QObject
{
    Q_OBJECT
public:
    bool done = false;

    void complete()
    {
        done = true;
        emit completed();
    }

signals:
    void completed();
};

QCoro::Task<> completionOf(std::shared_ptr<Completion> work)
{
    if (work && !work->done)
        co_await EndsAtExit::signal(work.get(), &Completion::completed);
}

// A read of the token from the secure store. Whoever asks for the token meanwhile waits for its answer
// instead of asking the store again: the store answers one call after the other, so a second read
// would only come after the first.
struct TokenRead : Completion
{
    std::optional<QString> token;
};

struct StorageState
{
    explicit StorageState(const QString &service = SecureStore::defaultService(),
                          std::chrono::milliseconds timeLimit = SecureStore::defaultTimeLimit)
        : secrets(std::make_shared<SecureStore>(service, timeLimit))
    {
    }

    std::unique_ptr<PreferenceStore> preferences;
    std::shared_ptr<SecureStore> secrets;
    std::shared_ptr<LocalCaches> caches = std::make_shared<LocalCaches>();
    // The sign-in of this run as the secure store last told it or as it was last saved or cleared:
    // none until then, then a token or "no token". The secure store stays the only place it is kept.
    std::optional<std::optional<QString>> knownToken;
    // Counts saves and clears, so that a read that was under way meanwhile does not undo them.
    quint64 tokenChanges = 0;
    std::shared_ptr<TokenRead> tokenRead;
    std::shared_ptr<Completion> boxesOpening;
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
// so a broken store is found at start and not when the first preference is lost. Nothing, or why
// not, naming the folder or file at fault: the user can only mend what he is told of.
std::expected<void, QString> openPreferences()
{
    const QString path = preferencesPath();
    if (const auto writable = PlatformPaths::makeWritableFile(path); !writable)
        return writable;
    auto store = std::make_unique<PreferenceStore>(path);
    if (!store->isReadable())
        return std::unexpected(QStringLiteral("无法读写 %1").arg(path));
    state().preferences = std::move(store);
    // The writer's thread ends with the application object, once every change has reached the file.
    static const bool closedAtExit = [] {
        qAddPostRoutine([] {
            if (state().preferences)
                state().preferences->close();
        });
        return true;
    }();
    Q_UNUSED(closedAtExit);
    return {};
}

// --- The preferences: one key each, with its type and default ---------------------------------

namespace Keys {

using Flag = PreferenceKey<bool>;
using Text = PreferenceKey<QString>;
using Whole = PreferenceKey<qint64>;
using MaybeText = PreferenceKey<std::optional<QString>>;
using MaybeWhole = PreferenceKey<std::optional<qint64>>;
using MaybeNumber = PreferenceKey<std::optional<double>>;

const MaybeText lastAccount{QStringLiteral("last_account")};
const MaybeWhole lastSelectedAccountId{QStringLiteral("last_selected_account_id")};
const MaybeWhole lastShownAccountId{QStringLiteral("last_shown_account_id")};
const MaybeWhole lastBuyConditionId{QStringLiteral("last_buy_condition_id")};

const MaybeNumber windowWidth{QStringLiteral("window_width")};
const MaybeNumber windowHeight{QStringLiteral("window_height")};
const MaybeNumber windowX{QStringLiteral("window_x")};
const MaybeNumber windowY{QStringLiteral("window_y")};
const Flag windowMaximized{QStringLiteral("window_maximized"), false};

const Flag closeToTray{QStringLiteral("setting_close_to_tray"), true};
const Text homeTheme{QStringLiteral("setting_home_theme"), QStringLiteral("darkBlue")};
// The 32-bit ARGB value of the colour.
const Whole homeThemeColor{QStringLiteral("setting_home_theme_color"), 0xFF1A3A5C};
const Flag reviewReminderEnabled{QStringLiteral("pc_setting_review_reminder_enabled"), false};
const Text reviewReminderTime{QStringLiteral("pc_setting_review_reminder_time"), QStringLiteral("15:30")};
const Flag unsetStopLossReminderEnabled{QStringLiteral("pc_setting_unset_stop_loss_reminder_enabled"), false};
const MaybeNumber accountDrawdownPct{QStringLiteral("pc_setting_account_drawdown_pct")};
const Text stopLossTimeStart{QStringLiteral("pc_setting_stop_loss_time_start"), QStringLiteral("09:00")};
const Text stopLossTimeEnd{QStringLiteral("pc_setting_stop_loss_time_end"), QStringLiteral("15:00")};
const Whole stopLossDailyLimit{QStringLiteral("pc_setting_stop_loss_daily_limit"), 10};
const Flag mcpEnabled{QStringLiteral("pc_mcp_enabled"), false};
const Flag mcpExpanded{QStringLiteral("pc_mcp_expanded"), false};
const Text mcpVersion{QStringLiteral("pc_mcp_version"), QString()};
const Text mcpConfigPath{QStringLiteral("pc_mcp_config_path"), QString()};
const Flag hideMoney{QStringLiteral("hide_money"), false};
const Flag aiTermsAgreed{QStringLiteral("ai_terms_agreed"), false};

const MaybeText updateSkipToday{QStringLiteral("pc_setting_update_skip_today")};

const MaybeText wpConfigCache{QStringLiteral("wp_config_cache")};
const MaybeText wpCacheVersion{QStringLiteral("wp_cache_version")};
const MaybeText notificationRecords{QStringLiteral("notification_records")};
const MaybeText unpushedSettings{QStringLiteral("settings_unpushed")};
const MaybeText accountOverviewDataCache{QStringLiteral("account_overview_data_cache")};
const MaybeText accountOverviewCacheDate{QStringLiteral("account_overview_cache_date")};
const MaybeText accountOverviewOrder{QStringLiteral("account_overview_order")};
const MaybeText accountOverviewCollapsed{QStringLiteral("account_overview_collapsed")};
const MaybeText accountOverviewTableColCollapsed{QStringLiteral("account_overview_table_col_collapsed")};
const Flag accountOverviewTable{QStringLiteral("account_overview_table"), false};
// The user whose overview list the day cache holds.
const MaybeWhole accountOverviewCacheUser{QStringLiteral("account_overview_cache_user")};

// Keys made per day, per reminder type or per user. What is kept for a user (the day's reminder marks and
// count) is kept under the user's id, so that another user signing in on this machine gets his own; a
// sign-in whose token names no user keeps them under the key without one.
QString ofUser(const QString &key, std::optional<qint64> userId)
{
    return userId ? key + QLatin1Char('_') + QString::number(*userId) : key;
}

Whole stopLossTodaysCount(const QString &dayKey, std::optional<qint64> userId)
{
    return {ofUser(QStringLiteral("pc_setting_stop_loss_today_") + dayKey, userId), 0};
}

MaybeText reminderSuppressToday(const QString &type, std::optional<qint64> userId)
{
    return {ofUser(QStringLiteral("pc_setting_reminder_suppress_%1_today").arg(type), userId)};
}

MaybeText lastUnsetStopLossRemindDate(std::optional<qint64> userId)
{
    return {ofUser(QStringLiteral("pc_setting_last_unset_stop_loss_remind_date"), userId)};
}

MaybeText lastReviewRemindDate(std::optional<qint64> userId)
{
    return {ofUser(QStringLiteral("pc_setting_last_review_remind_date"), userId)};
}

// Whether the program reads `key`: one of the keys above, or one made per day, type, user or account.
bool isKnown(const QString &key)
{
    static const QSet<QString> fixed{
        lastAccount.name, lastSelectedAccountId.name, lastShownAccountId.name, lastBuyConditionId.name,
        windowWidth.name, windowHeight.name, windowX.name, windowY.name, windowMaximized.name,
        closeToTray.name, homeTheme.name, homeThemeColor.name, reviewReminderEnabled.name,
        reviewReminderTime.name, unsetStopLossReminderEnabled.name, accountDrawdownPct.name,
        stopLossTimeStart.name, stopLossTimeEnd.name, stopLossDailyLimit.name, mcpEnabled.name,
        mcpExpanded.name, mcpVersion.name, mcpConfigPath.name, hideMoney.name, aiTermsAgreed.name,
        updateSkipToday.name, wpConfigCache.name, wpCacheVersion.name, notificationRecords.name,
        unpushedSettings.name, accountOverviewDataCache.name, accountOverviewCacheDate.name,
        accountOverviewOrder.name, accountOverviewCollapsed.name, accountOverviewTableColCollapsed.name,
        accountOverviewTable.name, accountOverviewCacheUser.name, tokenKey};
    static const QStringList madePrefixes{
        QStringLiteral("pc_setting_stop_loss_today_"), QStringLiteral("pc_setting_reminder_suppress_"),
        QStringLiteral("pc_setting_last_unset_stop_loss_remind_date"),
        QStringLiteral("pc_setting_last_review_remind_date"), QStringLiteral("pc_sort_")};
    return fixed.contains(key)
           || std::any_of(madePrefixes.cbegin(), madePrefixes.cend(),
                          [&key](const QString &prefix) { return key.startsWith(prefix); });
}

} // namespace Keys

QVariant stored(const QString &key)
{
    PreferenceStore *preferences = state().preferences.get();
    return preferences ? preferences->value(key) : QVariant();
}

std::optional<bool> typed(const QVariant &value, const bool *)
{
    return PreferenceValue::toBool(value);
}

std::optional<qint64> typed(const QVariant &value, const qint64 *)
{
    return PreferenceValue::toInt64(value);
}

std::optional<double> typed(const QVariant &value, const double *)
{
    return PreferenceValue::toDouble(value);
}

std::optional<QString> typed(const QVariant &value, const QString *)
{
    return PreferenceValue::toText(value);
}

template <typename T> T read(const PreferenceKey<T> &key)
{
    return typed(stored(key.name), static_cast<const T *>(nullptr)).value_or(key.fallback);
}

template <typename T> std::optional<T> read(const PreferenceKey<std::optional<T>> &key)
{
    return typed(stored(key.name), static_cast<const T *>(nullptr));
}

std::optional<QString> readText(const QString &key)
{
    return PreferenceValue::toText(stored(key));
}

// Changes reach memory at once and the file at the end of the turn, on the store's own thread; a value of
// none removes its key. A write the file did not take is taken back in memory too (PreferenceStore).
void writeOrRemove(const QList<std::pair<QString, std::optional<QVariant>>> &values)
{
    PreferenceStore *preferences = state().preferences.get();
    if (!preferences)
        return;
    for (const auto &[key, value] : values) {
        if (value)
            preferences->setValue(key, *value);
        else
            preferences->remove(key);
    }
}

void write(const QList<std::pair<QString, QVariant>> &values)
{
    QList<std::pair<QString, std::optional<QVariant>>> some;
    for (const auto &[key, value] : values)
        some.append({key, value});
    writeOrRemove(some);
}

void removeKey(const QString &key)
{
    writeOrRemove({{key, std::nullopt}});
}

template <typename T> void save(const PreferenceKey<T> &key, const T &value)
{
    write({{key.name, QVariant::fromValue(value)}});
}

template <typename T> void save(const PreferenceKey<std::optional<T>> &key, const std::optional<T> &value)
{
    if (value)
        write({{key.name, QVariant::fromValue(*value)}});
    else
        removeKey(key.name);
}

// Once the changes made so far have reached the file: nothing, or why the file did not take them.
QCoro::Task<StorageUtils::Written> written()
{
    PreferenceStore *preferences = state().preferences.get();
    if (!preferences)
        co_return std::unexpected(QStringLiteral("本地存储尚未打开"));
    const StorageUtils::Written outcome = co_await preferences->written();
    co_return outcome;
}

// A change of what the user chooses, once the file has taken it or refused it.
template <typename T> QCoro::Task<StorageUtils::Written> saved(const PreferenceKey<T> &key, T value)
{
    save(key, value);
    const StorageUtils::Written outcome = co_await written();
    co_return outcome;
}

// Values the program does not read are kept for the version that wrote them, up to this many characters:
// far beyond any setting or document of the program's own. The file is written whole at every change, and
// an unknown value of 50 MB made every write take seconds.
constexpr qsizetype kMostUnknownChars = 1 << 20;

// At start, before anything is written: what was dropped is said by its key and size, never its value.
void dropLargeUnknownValues(PreferenceStore &preferences)
{
    for (const QString &key : preferences.allKeys()) {
        if (Keys::isKnown(key))
            continue;
        const qsizetype length = PreferenceValue::length(preferences.value(key));
        if (length <= kMostUnknownChars)
            continue;
        preferences.remove(key);
        qCWarning(lcDiag).noquote() << "[Preferences] dropped the value of a key this version does not read:"
                                    << PeerText::bounded(key, 80) << length << "characters";
    }
}

// What the keys the program does not read may take of the file together: two values at the bound of one
// above, and 64 KiB beside them for another version's settings (ours are some 40 keys of a few characters
// each, and orders of ids). QSettings parses the whole file and converts every value at each start, on the
// window's thread, and writes it whole at each change: 50 values of 1,000,000 characters held every start for
// seconds before the first window, while what is kept here costs a start some tens of ms.
constexpr qint64 kMostUnknownBytes = 2 * kMostUnknownChars + 64 * 1024;

// A file that large is read on a worker of its own: a slow disk must hold no worker that others wait for.
// Said once, at the start that drops them: the keys by name and size, never a value.
void logKeptWithinTotal(const PreferenceFileBound::Outcome &outcome)
{
    if (outcome.droppedKeys == 0 && outcome.failure.isEmpty())
        return;
    const QString what = QStringLiteral("values of keys this version does not read past %1 bytes together "
                                        "(keys: %2, bytes: %3)")
                             .arg(kMostUnknownBytes)
                             .arg(outcome.droppedKeys)
                             .arg(outcome.droppedBytes);
    if (!outcome.failure.isEmpty()) {
        qCWarning(lcDiag).noquote() << "[Preferences] could not drop" << what + QStringLiteral(":")
                                    << outcome.failure;
        return;
    }
    QStringList named;
    for (const PreferenceFileBound::Dropped &dropped : outcome.named)
        named.append(QStringLiteral("%1 (%2)").arg(PeerText::bounded(dropped.key, 80)).arg(dropped.bytes));
    if (outcome.droppedKeys > outcome.named.size())
        named.append(QStringLiteral("and %1 more").arg(outcome.droppedKeys - outcome.named.size()));
    qCWarning(lcDiag).noquote() << "[Preferences] dropped" << what + QStringLiteral(":") << named.join(u", ");
}

// At start, before QSettings reads the file: a file larger than the total has the keys the program does not
// read past it dropped once, by name and size in the log, so that neither this start nor the next parses
// them.
QCoro::Task<> keepUnknownValuesWithinTotal(const QString &path)
{
    if (QFileInfo(path).size() <= kMostUnknownBytes)
        co_return;
    QFuture<PreferenceFileBound::Outcome> keeping = QtConcurrent::run(
        &WorkerPools::background(), &PreferenceFileBound::keep, path, kMostUnknownBytes, &Keys::isKnown);
    co_await EndsAtExit::finished(keeping);
    logKeptWithinTotal(keeping.result());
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

std::optional<QString> usable(std::optional<QString> token)
{
    return token && StorageUtils::isUsableToken(*token) ? token : std::nullopt;
}

// A copy: a coroutine that co_returns a longer-lived lvalue has it moved from by QCoro's promise.
std::optional<QString> knownToken()
{
    return usable(state().knownToken.value_or(std::nullopt));
}

void rememberToken(std::optional<QString> token)
{
    ++state().tokenChanges;
    state().knownToken = std::move(token);
}

// The token in the secure store, unless a save or a clear came while it was read: then the token of
// this run is what they left.
QCoro::Task<std::optional<QString>> readStoredToken()
{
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
    co_return usable(token);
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
    co_await written();
}

// The caches are held until the boxes are open, also when a new start replaced them meanwhile.
QCoro::Task<> openBoxesFor(std::shared_ptr<Completion> opening)
{
    const auto caches = state().caches;
    const auto secrets = state().secrets;
    co_await caches->openBoxes(secrets, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    opening->complete();
}

} // namespace

// --- Start and end -------------------------------------------------------------------------------

QCoro::Task<> StorageUtils::init()
{
    co_await open();
    co_await boxesOpened();
}

QCoro::Task<> StorageUtils::open()
{
    co_await keepUnknownValuesWithinTotal(preferencesPath());
    if (const auto opened = openPreferences(); !opened)
        throw Failure::localStorage(QStringLiteral("本地存储初始化失败：") + opened.error());
    dropLargeUnknownValues(*state().preferences);
    co_await moveLegacyToken();
    // The sign-in first: the store answers one call after the other, and the first screen needs the
    // sign-in, not the boxes.
    getToken();
    const auto opening = std::make_shared<Completion>();
    state().boxesOpening = opening;
    openBoxesFor(opening);
}

QCoro::Task<> StorageUtils::boxesOpened()
{
    co_await completionOf(state().boxesOpening);
}

PreferenceStore &StorageUtils::preferences()
{
    return *state().preferences;
}

bool StorageUtils::isInitialized()
{
    return state().preferences != nullptr;
}

QCoro::Task<> StorageUtils::closeBoxes()
{
    co_await boxesOpened();
    state().caches->closeBoxes();
}

// The count of token changes goes on across the reset, so that a read still under way from before it
// cannot set the token of the new start.
void StorageUtils::resetForTests(const TestOptions &options)
{
    state().caches->closeBoxes();
    // What the last start changed reaches its file before the next start reads it.
    state().preferences.reset();
    const quint64 tokenChanges = state().tokenChanges + 1;
    state() = StorageState(options.secureStoreService, options.secureStoreTimeLimit);
    state().tokenChanges = tokenChanges;
}

// --- Login token ---------------------------------------------------------------------------------

// The token goes into an HTTP header line as it is: a line break would end the header block early
// (the request then reaches the server without its body) and another control character or a
// non-ASCII one is no bearer token either. It also has a login token's form, three parts whose middle
// one holds the claims, as the start requires of a stored sign-in: the secure store keeps a text only
// up to its first NUL, so a token cut there must not pass for one with the push channel or a request
// while the start shows the sign-in page.
bool StorageUtils::isUsableToken(const QString &token)
{
    const bool printable = std::all_of(token.cbegin(), token.cend(),
                                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    return printable && JwtUtils::parsePayload(token).has_value();
}

// The secure store is asked until it has answered once; a call it does not answer in time goes
// without a token, and the next call asks again.
QCoro::Task<std::optional<QString>> StorageUtils::getToken()
{
    if (state().knownToken)
        co_return knownToken();
    if (const std::shared_ptr<TokenRead> running = state().tokenRead) {
        co_await completionOf(running);
        co_return std::optional<QString>(running->token);
    }
    const auto read = std::make_shared<TokenRead>();
    state().tokenRead = read;
    read->token = co_await readStoredToken();
    if (state().tokenRead == read)
        state().tokenRead.reset();
    read->complete();
    co_return std::optional<QString>(read->token);
}

// Kept for the run at once, also when the secure store does not take it: the user stays signed in
// until the application ends and signs in again at the next start.
QCoro::Task<> StorageUtils::saveToken(QString token)
{
    rememberToken(token);
    const auto secrets = state().secrets;
    // Every reader takes it for none, and the secure store would keep what precedes a NUL, which a
    // later start could take for a sign-in: it is never written, and the token it replaces goes.
    if (!isUsableToken(token)) {
        co_await secrets->remove(tokenKey);
        co_return;
    }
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
    co_await written();
}

quint64 StorageUtils::signInChanges()
{
    return state().tokenChanges;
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
        const auto id = JsonValues::whole(value);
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
    write({{orderKey(QStringLiteral("account"), *userId), compactJson(array)}});
    co_await written();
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
    write({{orderKey(QStringLiteral("position"), *userId, accountId),
            compactJson(QJsonArray::fromStringList(codes))}});
    co_await written();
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
    write({{orderKey(QStringLiteral("fund_position"), *userId, accountId),
            compactJson(QJsonArray::fromStringList(codes))}});
    co_await written();
}

// --- Remembered selections -----------------------------------------------------------------------

QCoro::Task<std::optional<QString>> StorageUtils::getLastAccount()
{
    co_return read(Keys::lastAccount);
}

QCoro::Task<> StorageUtils::saveLastAccount(QString account)
{
    save(Keys::lastAccount, std::optional(account));
    co_await written();
}

QCoro::Task<std::optional<qint64>> StorageUtils::getLastSelectedAccountId()
{
    co_return read(Keys::lastSelectedAccountId);
}

QCoro::Task<> StorageUtils::saveLastSelectedAccountId(qint64 id)
{
    save(Keys::lastSelectedAccountId, std::optional(id));
    co_await written();
}

std::optional<qint64> StorageUtils::lastShownAccountId()
{
    return read(Keys::lastShownAccountId);
}

// Most starts show the account of the start before: a write (a file replaced on disk) only for a change.
void StorageUtils::saveLastShownAccountId(qint64 id)
{
    if (lastShownAccountId() != id)
        save(Keys::lastShownAccountId, std::optional(id));
}

QCoro::Task<std::optional<qint64>> StorageUtils::getLastBuyConditionId()
{
    co_return read(Keys::lastBuyConditionId);
}

QCoro::Task<> StorageUtils::saveLastBuyConditionId(qint64 id)
{
    save(Keys::lastBuyConditionId, std::optional(id));
    co_await written();
}

// --- Window --------------------------------------------------------------------------------------

std::optional<double> StorageUtils::getWindowWidth()
{
    return read(Keys::windowWidth);
}

std::optional<double> StorageUtils::getWindowHeight()
{
    return read(Keys::windowHeight);
}

std::optional<double> StorageUtils::getWindowX()
{
    return read(Keys::windowX);
}

std::optional<double> StorageUtils::getWindowY()
{
    return read(Keys::windowY);
}

bool StorageUtils::getWindowMaximized()
{
    return read(Keys::windowMaximized);
}

QCoro::Task<> StorageUtils::setWindowSize(double width, double height)
{
    write({{Keys::windowWidth.name, width}, {Keys::windowHeight.name, height}});
    co_await written();
}

QCoro::Task<> StorageUtils::setWindowPosition(double x, double y)
{
    write({{Keys::windowX.name, x}, {Keys::windowY.name, y}});
    co_await written();
}

QCoro::Task<> StorageUtils::setWindowMaximized(bool maximized)
{
    save(Keys::windowMaximized, maximized);
    co_await written();
}

// --- Settings ------------------------------------------------------------------------------------

bool StorageUtils::getCloseToTray()
{
    return read(Keys::closeToTray);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveCloseToTray(bool enabled)
{
    const Written outcome = co_await saved(Keys::closeToTray, enabled);
    co_return outcome;
}

QString StorageUtils::getHomeTheme()
{
    return read(Keys::homeTheme);
}

QCoro::Task<> StorageUtils::saveHomeTheme(QString theme)
{
    save(Keys::homeTheme, theme);
    co_await written();
}

// Stored as the 32-bit ARGB value; a value pulled as a signed number keeps its low 32 bits.
QColor StorageUtils::getHomeThemeCustomColor()
{
    return QColor::fromRgba(static_cast<QRgb>(read(Keys::homeThemeColor) & 0xFFFFFFFF));
}

QCoro::Task<> StorageUtils::saveHomeThemeCustomColor(QColor color)
{
    save(Keys::homeThemeColor, static_cast<qint64>(color.rgba()));
    co_await written();
}

bool StorageUtils::getReviewReminderEnabled()
{
    return read(Keys::reviewReminderEnabled);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveReviewReminderEnabled(bool enabled)
{
    const Written outcome = co_await saved(Keys::reviewReminderEnabled, enabled);
    co_return outcome;
}

QString StorageUtils::getReviewReminderTime()
{
    return read(Keys::reviewReminderTime);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveReviewReminderTime(QString time)
{
    const Written outcome = co_await saved(Keys::reviewReminderTime, time);
    co_return outcome;
}

bool StorageUtils::getUnsetStopLossReminderEnabled()
{
    return read(Keys::unsetStopLossReminderEnabled);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveUnsetStopLossReminderEnabled(bool enabled)
{
    const Written outcome = co_await saved(Keys::unsetStopLossReminderEnabled, enabled);
    co_return outcome;
}

std::optional<double> StorageUtils::getAccountDrawdownAlertPct()
{
    return read(Keys::accountDrawdownPct);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveAccountDrawdownAlertPct(std::optional<double> percent)
{
    const Written outcome = co_await saved(Keys::accountDrawdownPct, percent);
    co_return outcome;
}

QString StorageUtils::getStopLossTimeStart()
{
    return read(Keys::stopLossTimeStart);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveStopLossTimeStart(QString time)
{
    const Written outcome = co_await saved(Keys::stopLossTimeStart, time);
    co_return outcome;
}

QString StorageUtils::getStopLossTimeEnd()
{
    return read(Keys::stopLossTimeEnd);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveStopLossTimeEnd(QString time)
{
    const Written outcome = co_await saved(Keys::stopLossTimeEnd, time);
    co_return outcome;
}

qint64 StorageUtils::getStopLossDailyLimit()
{
    return read(Keys::stopLossDailyLimit);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveStopLossDailyLimit(qint64 limit)
{
    const Written outcome = co_await saved(Keys::stopLossDailyLimit, limit);
    co_return outcome;
}

bool StorageUtils::getMcpEnabled()
{
    return read(Keys::mcpEnabled);
}

QCoro::Task<StorageUtils::Written> StorageUtils::setMcpEnabled(bool enabled)
{
    const Written outcome = co_await saved(Keys::mcpEnabled, enabled);
    co_return outcome;
}

bool StorageUtils::getMcpExpanded()
{
    return read(Keys::mcpExpanded);
}

QCoro::Task<StorageUtils::Written> StorageUtils::setMcpExpanded(bool expanded)
{
    const Written outcome = co_await saved(Keys::mcpExpanded, expanded);
    co_return outcome;
}

QString StorageUtils::getMcpVersion()
{
    return read(Keys::mcpVersion);
}

QCoro::Task<StorageUtils::Written> StorageUtils::setMcpVersion(QString version)
{
    const Written outcome = co_await saved(Keys::mcpVersion, version);
    co_return outcome;
}

QString StorageUtils::getMcpConfigPath()
{
    return read(Keys::mcpConfigPath);
}

QCoro::Task<StorageUtils::Written> StorageUtils::setMcpConfigPath(QString path)
{
    const Written outcome = co_await saved(Keys::mcpConfigPath, path);
    co_return outcome;
}

bool StorageUtils::getHideMoney()
{
    return read(Keys::hideMoney);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveHideMoney(bool hidden)
{
    const Written outcome = co_await saved(Keys::hideMoney, hidden);
    co_return outcome;
}

bool StorageUtils::getAiTermsAgreed()
{
    return read(Keys::aiTermsAgreed);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveAiTermsAgreed(bool agreed)
{
    const Written outcome = co_await saved(Keys::aiTermsAgreed, agreed);
    co_return outcome;
}

// --- Reminder and update bookkeeping -------------------------------------------------------------

qint64 StorageUtils::getStopLossTodaysCount(std::optional<qint64> userId)
{
    return read(Keys::stopLossTodaysCount(QString::number(DayKey::today()), userId));
}

QCoro::Task<> StorageUtils::saveStopLossTodaysCount(std::optional<qint64> userId, qint64 count)
{
    save(Keys::stopLossTodaysCount(QString::number(DayKey::today()), userId), count);
    co_await written();
}

std::optional<QString> StorageUtils::getReminderSuppressToday(std::optional<qint64> userId, const QString &type)
{
    return read(Keys::reminderSuppressToday(type, userId));
}

QCoro::Task<> StorageUtils::saveReminderSuppressToday(std::optional<qint64> userId, QString type, QString dayKey)
{
    save(Keys::reminderSuppressToday(type, userId), std::optional(dayKey));
    co_await written();
}

std::optional<QString> StorageUtils::getLastUnsetStopLossRemindDate(std::optional<qint64> userId)
{
    return read(Keys::lastUnsetStopLossRemindDate(userId));
}

QCoro::Task<> StorageUtils::saveLastUnsetStopLossRemindDate(std::optional<qint64> userId, QString dayKey)
{
    save(Keys::lastUnsetStopLossRemindDate(userId), std::optional(dayKey));
    co_await written();
}

std::optional<QString> StorageUtils::getLastReviewRemindDate(std::optional<qint64> userId)
{
    return read(Keys::lastReviewRemindDate(userId));
}

QCoro::Task<> StorageUtils::saveLastReviewRemindDate(std::optional<qint64> userId, QString dayKey)
{
    save(Keys::lastReviewRemindDate(userId), std::optional(dayKey));
    co_await written();
}

std::optional<QString> StorageUtils::getUpdateSkipToday()
{
    return read(Keys::updateSkipToday);
}

QCoro::Task<> StorageUtils::saveUpdateSkipToday(QString dayKey)
{
    save(Keys::updateSkipToday, std::optional(dayKey));
    co_await written();
}

// --- Documents other services keep in the preferences --------------------------------------------

std::optional<QString> StorageUtils::getWpConfigCache()
{
    return read(Keys::wpConfigCache);
}

QCoro::Task<> StorageUtils::saveWpConfigCache(std::optional<QString> json)
{
    save(Keys::wpConfigCache, json);
    co_await written();
}

std::optional<QString> StorageUtils::getWpCacheVersion()
{
    return read(Keys::wpCacheVersion);
}

QCoro::Task<> StorageUtils::saveWpCacheVersion(std::optional<QString> version)
{
    save(Keys::wpCacheVersion, version);
    co_await written();
}

std::optional<QString> StorageUtils::getUnpushedSettings()
{
    return read(Keys::unpushedSettings);
}

QCoro::Task<StorageUtils::Written> StorageUtils::saveUnpushedSettings(std::optional<QString> json)
{
    const Written outcome = co_await saved(Keys::unpushedSettings, json);
    co_return outcome;
}

std::optional<QString> StorageUtils::getNotificationRecords()
{
    return read(Keys::notificationRecords);
}

QCoro::Task<> StorageUtils::saveNotificationRecords(std::optional<QString> json)
{
    save(Keys::notificationRecords, json);
    co_await written();
}

std::optional<QString> StorageUtils::getAccountOverviewDataCache()
{
    return read(Keys::accountOverviewDataCache);
}

QCoro::Task<> StorageUtils::saveAccountOverviewDayCache(qint64 userId, QString json, QString dayKey)
{
    write({{Keys::accountOverviewCacheDate.name, dayKey},
           {Keys::accountOverviewCacheUser.name, userId},
           {Keys::accountOverviewDataCache.name, json}});
    co_await written();
}

std::optional<QString> StorageUtils::getAccountOverviewCacheDate()
{
    return read(Keys::accountOverviewCacheDate);
}

std::optional<QString> StorageUtils::getAccountOverviewOrder()
{
    return read(Keys::accountOverviewOrder);
}

QCoro::Task<> StorageUtils::saveAccountOverviewOrder(std::optional<QString> ids)
{
    save(Keys::accountOverviewOrder, ids);
    co_await written();
}

std::optional<QString> StorageUtils::getAccountOverviewCollapsed()
{
    return read(Keys::accountOverviewCollapsed);
}

QCoro::Task<> StorageUtils::saveAccountOverviewCollapsed(std::optional<QString> ids)
{
    save(Keys::accountOverviewCollapsed, ids);
    co_await written();
}

std::optional<QString> StorageUtils::getAccountOverviewTableColCollapsed()
{
    return read(Keys::accountOverviewTableColCollapsed);
}

QCoro::Task<> StorageUtils::saveAccountOverviewTableColCollapsed(std::optional<QString> columns)
{
    save(Keys::accountOverviewTableColCollapsed, columns);
    co_await written();
}

std::optional<qint64> StorageUtils::getAccountOverviewCacheUser()
{
    return read(Keys::accountOverviewCacheUser);
}

void StorageUtils::forgetAccountOverview()
{
    for (const QString &key :
         {Keys::accountOverviewDataCache.name, Keys::accountOverviewCacheDate.name, Keys::accountOverviewOrder.name,
          Keys::accountOverviewCollapsed.name, Keys::accountOverviewTableColCollapsed.name,
          Keys::accountOverviewTable.name, Keys::accountOverviewCacheUser.name})
        removeKey(key);
}

bool StorageUtils::getAccountOverviewTable()
{
    return read(Keys::accountOverviewTable);
}

QCoro::Task<> StorageUtils::saveAccountOverviewTable(bool collapsed)
{
    save(Keys::accountOverviewTable, collapsed);
    co_await written();
}

// --- Local boxes and caches ----------------------------------------------------------------------

QCoro::Task<> StorageUtils::saveKLineData(QString code, QList<QJsonObject> rows)
{
    co_await boxesOpened();
    state().caches->saveKLineData(code, rows);
}

std::optional<QList<QJsonObject>> StorageUtils::getKLineData(const QString &code)
{
    return state().caches->kLineData(code);
}

QCoro::Task<> StorageUtils::clearKLineData(QString code)
{
    co_await boxesOpened();
    state().caches->clearKLineData(code);
}

QCoro::Task<> StorageUtils::saveFundKLineData(QString code, QList<QJsonObject> rows)
{
    co_await boxesOpened();
    state().caches->saveFundKLineData(code, rows);
}

std::optional<QList<QJsonObject>> StorageUtils::getFundKLineData(const QString &code, bool freshOnly)
{
    return state().caches->fundKLineData(code, freshOnly);
}

QCoro::Task<> StorageUtils::savePrediction(QString code, QJsonObject payload)
{
    co_await boxesOpened();
    state().caches->savePrediction(code, payload);
}

std::optional<QJsonObject> StorageUtils::getPrediction(const QString &code)
{
    return state().caches->prediction(code);
}

QCoro::Task<> StorageUtils::deletePrediction(QString code)
{
    co_await boxesOpened();
    state().caches->deletePrediction(code);
}

QCoro::Task<> StorageUtils::clearAllCaches()
{
    co_await boxesOpened();
    if (!state().caches->clearAll())
        throw Failure::storage(QStringLiteral("本地缓存清理失败"));
}

#include "storage_utils.moc"
