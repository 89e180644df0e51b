#include "core/services/journal_changes.h"

// Never destroyed: a listener may outlive a static destruction order we do not control.
JournalChanges &JournalChanges::instance()
{
    static auto *changes = new JournalChanges;
    return *changes;
}

void JournalChanges::note(qint64 accountId)
{
    if (accountId > 0)
        emit instance().noted(accountId);
}
