/*
 * Returns one shared static string, so the reference stays valid between calls.
 */
#include "presentation/mobile/compact_account_name.h"

const QString &compactAccountName()
{
    static const QString name;
    return name;
}
