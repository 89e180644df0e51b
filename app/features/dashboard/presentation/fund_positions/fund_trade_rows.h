#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/trade_record.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// The trades of each held fund of one account, loaded on demand from the first page (50 rows) of the
// account's trade list: deleted rows left out, oldest first. At most one load per fund runs at a time;
// a failed load leaves no trades and why it failed. Answers for an account or a list that was dropped
// meanwhile, or asked before a change of the account's trades (readAgain), are ignored.
class FundTradeRows : public QObject
{
    Q_OBJECT
public:
    static constexpr int pageSize = 50;

    struct Rows
    {
        QList<TradeRecord> trades;
        // The page came back full: the fund's first trade may lie beyond it.
        bool mayMissFirst = false;
        // Why the load failed; empty after one that came.
        QString failure;
    };

    FundTradeRows(qint64 accountId, ApiService api, QObject *parent = nullptr);

    // Another account: every list and running load is forgotten.
    void setAccount(qint64 accountId);
    void clear();
    // Lists and loads of funds no longer held go.
    void keepOnly(const QSet<QString> &codes);

    // Does nothing while a load of the fund runs; otherwise replaces its rows when done.
    QCoro::Task<> load(QString code);
    // After a change of the account's trades, what was read or is on its way may be from before it: the
    // loads under way are dropped, the funds of `codes` read again at once (their rows stay until the new
    // ones come) and every other fund's rows forgotten, to be read when next wanted.
    void readAgain(const QSet<QString> &codes);
    bool isLoading(const QString &code) const { return m_loading.value(code); }
    // None until a load of the fund ended.
    const Rows *rows(const QString &code) const;

    // Rows as the trade list gives them: one that cannot be read is skipped, the others stay.
    static Rows fromReply(const QList<QJsonObject> &replyRows);

signals:
    // A load of this fund started or ended.
    void changed(const QString &code);

private:
    qint64 m_accountId;
    ApiService m_api;
    quint64 m_generation = 0;
    QHash<QString, Rows> m_rows;
    QHash<QString, bool> m_loading;
};
