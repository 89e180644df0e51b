#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QSettings;

// Static access to the local stores: preferences, the secure token store and the local boxes.
class StorageUtils
{
public:
    // Opens the stores. Throws the StorageFailure "本地存储初始化失败" when the preference store
    // cannot be opened.
    static QCoro::Task<> init();

    // The preference store; valid after init().
    static QSettings &preferences();
    static bool isInitialized();

    // The login token in the secure store (key "jwt_token").
    static QCoro::Task<std::optional<QString>> getToken();
    static QCoro::Task<> saveToken(QString token);
    static QCoro::Task<> clearToken();
};
