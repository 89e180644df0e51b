#pragma once

#include "core/services/journal_changes.h"

#include <QList>
#include <QSignalSpy>

// The accounts noted as changed (JournalChanges) while it lives, in the order they were noted.
class JournalNotes
{
public:
    QList<qint64> accounts() const
    {
        QList<qint64> accounts;
        for (const QList<QVariant> &noted : m_noted)
            accounts.append(noted.constFirst().toLongLong());
        return accounts;
    }

private:
    QSignalSpy m_noted{&JournalChanges::instance(), &JournalChanges::noted};
};
