#pragma once

#include "domain/entities/trade_record.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct TradeRecordsError;
struct TradeRecordsLoaded;

// The trade rows that a tab has expanded, is loading and has loaded, each under its stock code, so that
// they follow the stock when the rows move. The positions and the closed positions tab ask the one
// DashboardBloc for trades and may be alive at once: every request carries an echo value that no other
// request of the run carries, and an answer is taken only by the tab that holds its echo as pending.
class TradeRecordsByStock
{
public:
    bool isExpanded(const QString &stockCode) const { return m_expanded.contains(stockCode); }
    const QSet<QString> &expanded() const { return m_expanded; }
    // Flips the row of the stock; true when it is expanded now.
    bool toggle(const QString &stockCode);

    bool isLoading(const QString &stockCode) const;
    // None when nothing was loaded for the stock (an empty list is something loaded).
    std::optional<QList<TradeRecord>> trades(const QString &stockCode) const;
    // Why the stock's last load failed; none when it did not.
    std::optional<QString> failure(const QString &stockCode) const;

    // The echo value for a new request of the stock's trades, which forgets a failure of the last; none
    // while one is under way or when the trades are held already.
    std::optional<qint64> startLoading(const QString &stockCode);

    // The stock an answer belongs to; none for an answer this tab did not ask for, which changes nothing.
    std::optional<QString> take(const TradeRecordsLoaded &loaded);
    std::optional<QString> take(const TradeRecordsError &error);

    // How far the stock's trades under its row were scrolled (0 until they are): the rows are drawn anew at
    // every change of the tab, and an expanded row keeps its place. Collapsing the row forgets it.
    int scrolledTo(const QString &stockCode) const { return m_scrolledTo.value(stockCode); }
    void setScrolledTo(const QString &stockCode, int place);

    // No row expanded, loading, loaded or failed.
    bool isEmpty() const
    {
        return m_expanded.isEmpty() && m_pending.isEmpty() && m_trades.isEmpty() && m_failures.isEmpty();
    }
    // Forgets everything: rows collapse and their trades are asked for again.
    void clear();
    // Forgets the trades and failures read and the requests under way, whose answers are no longer taken;
    // the rows stay expanded and scrolled where they were.
    void forgetRead();
    // Forgets the stocks that are no longer listed.
    void keepOnly(const QSet<QString> &stockCodes);

private:
    std::optional<QString> takePending(qint64 echo);

    QSet<QString> m_expanded;
    QHash<qint64, QString> m_pending;
    QHash<QString, QList<TradeRecord>> m_trades;
    QHash<QString, QString> m_failures;
    QHash<QString, int> m_scrolledTo;
};
