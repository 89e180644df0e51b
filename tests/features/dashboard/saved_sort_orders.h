#pragma once

#include "core/utils/storage_utils.h"

#include <QSettings>
#include <QStringList>

// The storage lives as long as the test program: each test forgets the sort orders it saved, so that no
// test sees another's.
inline void forgetSavedSortOrders()
{
    for (const QString &key : StorageUtils::preferences().allKeys()) {
        if (key.startsWith(QLatin1String("pc_sort_")))
            StorageUtils::preferences().remove(key);
    }
}
