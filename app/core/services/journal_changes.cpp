#include "core/services/journal_changes.h"

#include <algorithm>

JournalChanges::Recording::Recording()
    : m_listening(QObject::connect(&instance(), &JournalChanges::noted,
                                   [noted = m_noted](qint64 accountId) { noted->insert(accountId); }))
{
}

JournalChanges::Recording::~Recording()
{
    QObject::disconnect(m_listening);
}

QList<qint64> JournalChanges::Recording::accounts() const
{
    QList<qint64> accounts(m_noted->cbegin(), m_noted->cend());
    std::sort(accounts.begin(), accounts.end());
    return accounts;
}

void JournalChanges::note(qint64 accountId)
{
    if (accountId > 0)
        emit instance().noted(accountId);
}

// Never destroyed: a recording may outlive a static destruction order we do not control.
JournalChanges &JournalChanges::instance()
{
    static auto *changes = new JournalChanges;
    return *changes;
}
