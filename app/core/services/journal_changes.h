#pragma once

#include <QObject>

// The accounts whose journal (trades, holdings, figures, settings) a page changed on the server. The main
// screen's own parts report what they save to its bloc as they save it; the pages and dialogs it opens that
// act on an account of their own choosing (the trade records with their own account picker, the account
// editor, the multi-fund trade import) cannot reach that bloc and note here every change the server took,
// where the change is made, whichever page asked for it and whether that page is still open. The main screen
// hears every note: it reports the account's change at once, or when the user comes back from a page over
// it that may change more.
//
//     JournalChanges::note(accountId);   // once the server took the change
class JournalChanges : public QObject
{
    Q_OBJECT
public:
    static JournalChanges &instance();

    static void note(qint64 accountId);

signals:
    void noted(qint64 accountId);

private:
    JournalChanges() = default;
};
