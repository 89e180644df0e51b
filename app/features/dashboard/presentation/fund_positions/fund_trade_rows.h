#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/trade_record.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

// The trades of the held funds of one account, read on demand from the first page (50 rows) of the
// account's trade list: deleted rows left out, oldest first. They serve the trades under an expanded row
// and the hold days of a fund without a first buy time.
//
// An account may hold thousands of funds: at most `mostInFlight` reads run at once, the others wait in
// line. The funds the user asked for (an expanded row, a "重试") come first, then those of the rows in
// view, which the tab names anew as the view moves: a fund that left the view before its turn is not read.
// At most one read per fund runs at a time; a failed read leaves no trades and why it failed. Answers for
// an account or a list that was dropped meanwhile, or asked before a change of the account's trades
// (readAgain), are ignored.
class FundTradeRows : public QObject
{
    Q_OBJECT
public:
    static constexpr int pageSize = 50;
    static constexpr int mostInFlight = 4;

    struct Rows
    {
        QList<TradeRecord> trades;
        // The page came back full: the fund's first trade may lie beyond it.
        bool mayMissFirst = false;
        // Why the read failed; empty after one that came.
        QString failure;
    };

    FundTradeRows(qint64 accountId, ApiService api, QObject *parent = nullptr);

    // Another account: every list and read is forgotten.
    void setAccount(qint64 accountId);
    void clear();
    // Lists and reads of funds no longer held go.
    void keepOnly(const QSet<QString> &codes);
    // The lists of these funds are forgotten, to be read when next wanted.
    void forget(const QSet<QString> &codes);

    // Reads the fund's trades (again), ahead of the funds in view; nothing while its read runs or waits.
    // Its rows stay until the new ones come.
    void load(const QString &code);
    // The funds of the rows in view whose trades are needed, in view order: those neither read nor on
    // their way are read after the funds asked by load(); the ones an earlier call named and that are no
    // longer in view wait no more.
    void want(const QStringList &codes);
    // After a change of the account's trades, what is on its way may be from before it: the reads under way
    // are stopped and their answers dropped, and the funds of `codes` read again (their rows stay until the
    // new ones come). The other lists are kept; the tab forgets those of the funds the change touched.
    void readAgain(const QSet<QString> &codes);
    // Read, or waiting for its turn.
    bool isLoading(const QString &code) const;
    // None until a read of the fund ended.
    const Rows *rows(const QString &code) const;
    // Reads under way now.
    int inFlight() const { return m_running; }

    // Rows as the trade list gives them: one that cannot be read is skipped, the others stay.
    static Rows fromReply(const QList<QJsonObject> &replyRows);

signals:
    // A read of this fund was asked for, or ended.
    void changed(const QString &code);

private:
    // Starts the next reads in line while fewer than mostInFlight run.
    void startReads();
    QCoro::Task<> read(QString code);
    // A new reader: the reads of the old one are stopped, their answers dropped.
    void dropReads();

    qint64 m_accountId;
    ApiService m_api;
    quint64 m_generation = 0;
    // The reads under way are this object's: deleting it stops them.
    QPointer<QObject> m_reader;
    int m_running = 0;
    QHash<QString, Rows> m_rows;
    QSet<QString> m_reading;
    QStringList m_asked;
    QStringList m_wanted;
};
