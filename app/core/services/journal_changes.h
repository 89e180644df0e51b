#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>

#include <memory>

// The accounts whose journal (trades, holdings, figures) a page changed on the server. The main screen's own
// parts report what they save to its bloc as they save it; the pages and dialogs it opens that act on an
// account of their own choosing (the trade records with their own account picker, the account pages, the
// multi-fund trade import) note here every change the server took, so that the main screen, when the user
// comes back, reports each account noted meanwhile and none is left counted as current.
//
//     const JournalChanges::Recording changed;       // in the opener, before the page opens
//     co_await navigator->pushNamed(route);
//     for (const qint64 accountId : changed.accounts()) ...
//
//     JournalChanges::note(accountId);               // in the page, once the server took the change
class JournalChanges : public QObject
{
    Q_OBJECT
public:
    // The accounts noted while it lives.
    class Recording
    {
    public:
        Recording();
        Recording(const Recording &) = delete;
        Recording &operator=(const Recording &) = delete;
        ~Recording();

        // In the order of their ids.
        QList<qint64> accounts() const;
        bool contains(qint64 accountId) const { return m_noted->contains(accountId); }

    private:
        std::shared_ptr<QSet<qint64>> m_noted = std::make_shared<QSet<qint64>>();
        QMetaObject::Connection m_listening;
    };

    static void note(qint64 accountId);

signals:
    void noted(qint64 accountId);

private:
    JournalChanges() = default;
    static JournalChanges &instance();
};
