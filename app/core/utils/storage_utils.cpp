#include "core/utils/storage_utils.h"

#include "core/errors/failure.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

// Until the secure store is wired in, the token lives in memory for this run only.
std::optional<QString> &tokenInMemory()
{
    static std::optional<QString> token;
    return token;
}

std::unique_ptr<QSettings> &preferenceStore()
{
    static std::unique_ptr<QSettings> store;
    return store;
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
    if (store->status() != QSettings::NoError || !writable)
        return false;
    preferenceStore() = std::move(store);
    return true;
}

} // namespace

QCoro::Task<> StorageUtils::init()
{
    if (!openPreferences())
        throw Failure::storage(QStringLiteral("本地存储初始化失败"));
    co_return;
}

QSettings &StorageUtils::preferences()
{
    return *preferenceStore();
}

bool StorageUtils::isInitialized()
{
    return preferenceStore() != nullptr;
}

QCoro::Task<std::optional<QString>> StorageUtils::getToken()
{
    co_return tokenInMemory();
}

QCoro::Task<> StorageUtils::saveToken(QString token)
{
    tokenInMemory() = std::move(token);
    co_return;
}

QCoro::Task<> StorageUtils::clearToken()
{
    tokenInMemory().reset();
    co_return;
}
