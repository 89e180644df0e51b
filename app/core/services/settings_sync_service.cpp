#include "core/services/settings_sync_service.h"

#include "core/network/http_client.h"
#include "core/network/json_parser.h"
#include "core/network/shared_http_client.h"
#include "core/services/synced_settings.h"
#include "core/storage/preference_store.h"
#include "core/utils/diagnostics.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/storage_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTime>

#include <limits>
#include <optional>

namespace {

using Kind = SyncedSettings::Kind;

const QString kSettingsPath = QStringLiteral("/settings");
const QString kPlatformKey = QStringLiteral("platform");
const QString kPlatform = QStringLiteral("windows");
const QString kSettingsJson = QStringLiteral("settingsJson");

// The preference file is text: a stored value may come back as text whatever it was written as.
std::optional<QJsonValue> typedValue(const QVariant &stored, Kind type)
{
    bool ok = false;
    switch (type) {
    case Kind::Text:
        return QJsonValue(stored.toString());
    case Kind::Integer: {
        const qint64 integer = stored.toLongLong(&ok);
        return ok ? std::optional<QJsonValue>(QJsonValue(integer)) : std::nullopt;
    }
    case Kind::Real: {
        const double real = stored.toDouble(&ok);
        return ok ? std::optional<QJsonValue>(QJsonValue(real)) : std::nullopt;
    }
    case Kind::Boolean:
        if (stored.typeId() == QMetaType::Bool)
            return QJsonValue(stored.toBool());
        if (stored.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return QJsonValue(true);
        if (stored.toString().compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return QJsonValue(false);
        return std::nullopt;
    }
    return std::nullopt;
}

void addTyped(OrderedJsonObject &object, const QString &member, const QJsonValue &value, Kind type)
{
    switch (type) {
    case Kind::Integer:
        object.add(member, value.toInteger());
        break;
    case Kind::Real:
        object.add(member, value.toDouble());
        break;
    case Kind::Boolean:
        object.add(member, value.toBool());
        break;
    case Kind::Text:
        object.add(member, value.toString());
        break;
    }
}

std::optional<QVariant> preferenceValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QVariant(value.toBool());
    case QJsonValue::Double: {
        const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
        if (whole != std::numeric_limits<qint64>::min())
            return QVariant(whole);
        return QVariant(value.toDouble());
    }
    case QJsonValue::String:
        return QVariant(value.toString());
    default:
        return std::nullopt;
    }
}

// The settings record of a pulled body, or none when there is no record or its settingsJson is
// null; a record or text of the wrong kind is an error.
std::expected<std::optional<QJsonObject>, QString> pulledSettings(const QJsonValue &body)
{
    const QJsonObject object = body.toObject();
    QJsonValue record;
    if (body.isObject() && object.contains(QStringLiteral("data")))
        record = object.value(QStringLiteral("data"));
    else if (body.isObject() && object.contains(kSettingsJson))
        record = body;
    if (record.isUndefined() || record.isNull())
        return std::optional<QJsonObject>();
    if (!record.isObject())
        return std::unexpected(QStringLiteral("settings record is not an object"));
    const QJsonValue text = record.toObject().value(kSettingsJson);
    if (text.isUndefined() || text.isNull())
        return std::optional<QJsonObject>();
    if (!text.isString())
        return std::unexpected(QStringLiteral("settingsJson is not a text"));
    const std::expected<QJsonValue, QString> settings = JsonParser::parse(text.toString());
    if (!settings || !settings->isObject())
        return std::unexpected(QStringLiteral("settingsJson is not the JSON of an object"));
    return std::optional<QJsonObject>(settings->toObject());
}

// The stop-loss window the pulled times would leave, with a stored time where none is taken, must start
// before it ends, or no check would ever fall in it: the page refuses such a window, and so does a pull.
bool pulledWindowFits(const QJsonObject &settings, const QStringList &keep)
{
    const auto taken = [&](const QString &member) -> std::optional<QTime> {
        const QJsonValue value = settings.value(member);
        if (!value.isString() || keep.contains(SettingsSyncService::preferenceKey(member)))
            return std::nullopt;
        return SyncedSettings::timeOfDay(value.toString());
    };
    const std::optional<QTime> pulledStart = taken(QStringLiteral("stop_loss_time_start"));
    const std::optional<QTime> pulledEnd = taken(QStringLiteral("stop_loss_time_end"));
    if (!pulledStart && !pulledEnd)
        return true;
    const std::optional<QTime> start
        = pulledStart ? pulledStart : SyncedSettings::timeOfDay(StorageUtils::getStopLossTimeStart());
    const std::optional<QTime> end
        = pulledEnd ? pulledEnd : SyncedSettings::timeOfDay(StorageUtils::getStopLossTimeEnd());
    return !start || !end || SyncedSettings::isStopLossWindow(*start, *end);
}

bool isStopLossTime(const QString &member)
{
    return member == QLatin1String("stop_loss_time_start") || member == QLatin1String("stop_loss_time_end");
}

// A push the server took: a reply in the accepted range whose envelope, if it has one, says so.
bool taken(const HttpResult &reply)
{
    if (!reply)
        return false;
    const QJsonValue code = reply->data.toObject().value(QStringLiteral("code"));
    return code.isUndefined() || code.toInteger() == 200;
}

// The stored record of what is owed: {"user": id or null, "keys": [preference keys]}.
const QString kOwedUser = QStringLiteral("user");
const QString kOwedKeys = QStringLiteral("keys");

std::optional<qint64> owedUser(const QJsonObject &record)
{
    const QJsonValue user = record.value(kOwedUser);
    return user.isDouble() ? std::optional<qint64>(user.toInteger()) : std::nullopt;
}

bool isSyncedKey(const QString &key)
{
    for (const SyncedSettings::Setting &setting : SyncedSettings::all()) {
        if (SettingsSyncService::preferenceKey(QString::fromLatin1(setting.member)) == key)
            return true;
    }
    return false;
}

} // namespace

// Never destroyed: a QObject that outlived the application would be torn down after it.
SettingsSyncService &SettingsSyncService::instance()
{
    static SettingsSyncService *service = new SettingsSyncService;
    return *service;
}

QString SettingsSyncService::preferenceKey(const QString &member)
{
    static const QStringList plainKeys
        = {QStringLiteral("home_theme"), QStringLiteral("home_theme_color"), QStringLiteral("close_to_tray")};
    return (plainKeys.contains(member) ? QStringLiteral("setting_") : QStringLiteral("pc_setting_")) + member;
}

QCoro::Task<> SettingsSyncService::pullSettings()
{
    co_await pull(false);
}

// `again`: the pull a push makes after a failed one, which keeps what changed here since the first.
QCoro::Task<> SettingsSyncService::pull(bool again)
{
    if (!StorageUtils::isInitialized())
        co_return;
    const bool first = !again && m_pullsRunning == 0 && !m_user;
    if (m_lastSeen.isEmpty())
        m_lastSeen = localSnapshot();
    const quint64 generation = m_generation;
    ++m_pullsRunning;
    if (first) {
        const std::optional<qint64> user = co_await StorageUtils::getUserId();
        if (generation != m_generation)
            co_return;
        takeOwed(user);
    }
    HttpRequest request = HttpRequest::get(kSettingsPath);
    request.addQuery(kPlatformKey, kPlatform);
    const HttpResult reply = co_await SharedHttpClient::instance().fetch(std::move(request));
    if (generation != m_generation)
        co_return;
    --m_pullsRunning;
    noteLocalChanges();
    if (!reply || (reply->status == 200 && reply->hasData())) {
        // The platform's own error text may quote the request's URL: only our own words are logged.
        const auto settings = reply ? pulledSettings(reply->data)
                                    : std::expected<std::optional<QJsonObject>, QString>(
                                        std::unexpected(QStringLiteral("request failed")));
        if (settings && *settings) {
            applySettingsToLocal(**settings, m_owed.values());
            m_lastSeen = localSnapshot();
            emit settingsApplied();
        }
        if (!settings)
            qCDebug(lcDiag) << "[SettingsSync] pull failed:" << settings.error();
        m_lastPullFailed = !settings.has_value();
        m_pullDone = true;
    }
    // What an earlier run or push left owed goes now that the server's values are in.
    if (!again && m_pullDone && !m_owed.isEmpty())
        m_pushAfterPull = true;
    if (m_pushAfterPull && m_pullsRunning == 0) {
        m_pushAfterPull = false;
        pushSettings();
    }
}

// Two pushes on the way together may reach the server in either order, and the older values would stay
// there while this installation shows the newer ones.
QCoro::Task<> SettingsSyncService::pushSettings()
{
    noteLocalChanges();
    if (m_pushRunning) {
        m_pushAgain = true;
        co_return;
    }
    if (m_pullsRunning > 0) {
        m_pushAfterPull = true;
        co_return;
    }
    m_pushRunning = true;
    do {
        m_pushAgain = false;
        co_await pushOnce();
    } while (m_pushAgain);
    m_pushRunning = false;
    emit pushesSettled();
}

QCoro::Task<> SettingsSyncService::pushesEnded()
{
    while (m_pushRunning || m_pushAfterPull)
        co_await EndsAtExit::signal(this, &SettingsSyncService::pushesSettled);
}

QCoro::Task<> SettingsSyncService::pushOnce()
{
    if (m_lastPullFailed)
        co_await pull(true);
    if (!m_pullDone || !StorageUtils::isInitialized())
        co_return;
    OrderedJsonObject body;
    body.add(kSettingsJson, QString::fromUtf8(collectLocalSettings().toJson()));
    HttpRequest request = HttpRequest::put(kSettingsPath);
    request.addQuery(kPlatformKey, kPlatform);
    request.setJsonBody(body.toJson());
    const quint64 generation = m_generation;
    const HttpResult reply = co_await SharedHttpClient::instance().fetch(std::move(request));
    if (generation != m_generation)
        co_return;
    if (!taken(reply)) {
        qCDebug(lcDiag) << "[SettingsSync] push failed; the changes stay owed";
        co_return;
    }
    // A change made while this push was on its way goes in the next one.
    if (!m_pushAgain && !m_owed.isEmpty()) {
        m_owed.clear();
        storeOwed();
    }
}

void SettingsSyncService::reset()
{
    m_pullDone = false;
    m_lastPullFailed = false;
    m_pullsRunning = 0;
    m_pushAfterPull = false;
    m_lastSeen.clear();
    m_owed.clear();
    m_user.reset();
    ++m_generation;
    emit pushesSettled();
}

void SettingsSyncService::applySettingsToLocal(const QJsonObject &settings, const QStringList &keep)
{
    if (!StorageUtils::isInitialized())
        return;
    PreferenceStore &preferences = StorageUtils::preferences();
    const bool windowFits = pulledWindowFits(settings, keep);
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const SyncedSettings::Setting *setting = SyncedSettings::find(it.key());
        if (!setting || !SyncedSettings::accepts(*setting, it.value()))
            continue;
        if (!windowFits && isStopLossTime(it.key()))
            continue;
        const QString key = preferenceKey(it.key());
        const std::optional<QVariant> value = preferenceValue(it.value());
        if (value && !keep.contains(key))
            preferences.setValue(key, *value);
    }
}

OrderedJsonObject SettingsSyncService::collectLocalSettings()
{
    OrderedJsonObject settings;
    if (!StorageUtils::isInitialized())
        return settings;
    const PreferenceStore &preferences = StorageUtils::preferences();
    for (const SyncedSettings::Setting &setting : SyncedSettings::all()) {
        const QString member = QString::fromLatin1(setting.member);
        const QVariant stored = preferences.value(preferenceKey(member));
        if (!stored.isValid())
            continue;
        if (const std::optional<QJsonValue> value = typedValue(stored, setting.kind))
            addTyped(settings, member, *value, setting.kind);
    }
    return settings;
}

QHash<QString, QVariant> SettingsSyncService::localSnapshot() const
{
    QHash<QString, QVariant> snapshot;
    const PreferenceStore &preferences = StorageUtils::preferences();
    for (const SyncedSettings::Setting &setting : SyncedSettings::all()) {
        const QString key = preferenceKey(QString::fromLatin1(setting.member));
        snapshot.insert(key, preferences.value(key));
    }
    return snapshot;
}

// Each change the user makes reaches the preferences before the page asks for a push, so one looked at
// then is seen even when a later one sets the value back to what it was when the pull began. Before the
// first pull of a sign-in there is nothing to tell a change by.
void SettingsSyncService::noteLocalChanges()
{
    if (!StorageUtils::isInitialized() || m_lastSeen.isEmpty())
        return;
    const QHash<QString, QVariant> now = localSnapshot();
    const qsizetype owed = m_owed.size();
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (it.value() != m_lastSeen.value(it.key()))
            m_owed.insert(it.key());
    }
    m_lastSeen = now;
    if (m_owed.size() != owed)
        storeOwed();
}

// What another user left owed is not this user's to push: it goes.
void SettingsSyncService::takeOwed(std::optional<qint64> user)
{
    m_user = user;
    const std::optional<QString> stored = StorageUtils::getUnpushedSettings();
    const QJsonObject record = QJsonDocument::fromJson(stored.value_or(QString()).toUtf8()).object();
    if (owedUser(record) == user) {
        for (const QJsonValue &key : record.value(kOwedKeys).toArray()) {
            if (isSyncedKey(key.toString()))
                m_owed.insert(key.toString());
        }
    }
    storeOwed();
}

// Kept once the user is known; until then what is noted waits in memory.
void SettingsSyncService::storeOwed()
{
    if (!m_user || !StorageUtils::isInitialized())
        return;
    if (m_owed.isEmpty()) {
        if (StorageUtils::getUnpushedSettings())
            StorageUtils::saveUnpushedSettings(std::nullopt);
        return;
    }
    QStringList keys = m_owed.values();
    keys.sort();
    QJsonObject record{{kOwedKeys, QJsonArray::fromStringList(keys)}};
    record.insert(kOwedUser, *m_user ? QJsonValue(**m_user) : QJsonValue());
    const QByteArray json = QJsonDocument(record).toJson(QJsonDocument::Compact);
    StorageUtils::saveUnpushedSettings(QString::fromUtf8(json));
}
