#pragma once

#include "core/utils/storage_utils.h"

#include <QCoro/QCoroTask>
#include <QSettings>
#include <QTemporaryDir>

// Opens the preference store in a folder of its own, so tests never touch the user's settings.
struct PreferencesSandbox
{
    QTemporaryDir folder;

    bool open()
    {
        if (!folder.isValid())
            return false;
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        QCoro::waitFor(StorageUtils::init());
        return StorageUtils::isInitialized();
    }

    static QSettings &preferences() { return StorageUtils::preferences(); }
};
