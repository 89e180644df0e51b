#pragma once

#include "support/fake_journal_server.h"
#include "support/fake_reply.h"
#include "support/recorded_request.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// The trade list (/stock/trade/list) served page by page, as a server does and as one may misbehave: a rule
// names the trades of each page by id, from the page asked and how many pages were asked so far. Trades are
// a fund's subscriptions, a day apart, the newest (the largest id) first.
//
//     server.setHandler("GET", path, TradeListPages::handler(TradeListPages::addedWhileRead(257)));
class TradeListPages
{
public:
    // The ids of the trades on `page` (from 1), when that is the `asked`-th page asked (from 1).
    using Rule = std::function<QList<qint64>(int page, int asked)>;
    // The page size the readers of a whole list ask for (TradePageReading::pageSize).
    static constexpr int pageSize = 500;

    // A trade row as the list sends it: its id, a day that grows with the id, 1.00 share for 1 yuan.
    static QJsonObject trade(qint64 id)
    {
        return {{"id", id},
                {"stockCode", "110011"},
                {"stockName", "易方达中小盘混合"},
                {"tradeType", "买入"},
                {"tradeDate", QDate(2001, 1, 1).addDays(id).toString(Qt::ISODate)},
                {"quantity", 1000},
                {"amount", 1.0}};
    }

    // Answers each request by `rule`; the answer to the page `held` (if any) is held back
    // (FakeReply::heldBack).
    static FakeJournalServer::Handler handler(Rule rule, std::optional<int> held = std::nullopt)
    {
        auto asked = std::make_shared<int>(0);
        return [rule = std::move(rule), held, asked](const RecordedRequest &request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            QJsonArray rows;
            for (const qint64 id : rule(page, ++*asked))
                rows.append(trade(id));
            FakeReply reply = FakeReply::envelope(rows);
            return page == held ? reply.heldBack() : reply;
        };
    }

    // The ids on `page` of a list of `total` trades, newest first.
    static QList<qint64> pageOf(qint64 total, int page)
    {
        QList<qint64> ids;
        for (qint64 position = qint64(page - 1) * pageSize; position < std::min(total, qint64(page) * pageSize);
             ++position)
            ids.append(total - 1 - position);
        return ids;
    }

    // `total` trades, read to their end.
    static Rule honest(qint64 total)
    {
        return [total](int page, int) { return pageOf(total, page); };
    }

    // `total` trades, and one more added before each page after the first is answered (an import running
    // while the list is read): each later page begins with the last trade of the one before.
    static Rule addedWhileRead(qint64 total)
    {
        return [total](int page, int asked) {
            const qint64 added = asked - 1;
            return pageOf(total + added, page);
        };
    }

    // `total` trades, but the page `again` is answered with the trades of the page `as`.
    static Rule repeatsAPage(qint64 total, int again, int as)
    {
        return [=](int page, int) { return pageOf(total, page == again ? as : page); };
    }

    // The same two full pages of trades in turn, for ever.
    static Rule alternates()
    {
        return [](int page, int) { return pageOf(2 * pageSize, 2 - page % 2); };
    }

    // `perPage` trades never sent before on every page, for ever (a server that ignores the page size when
    // `perPage` is not pageSize).
    static Rule endless(int perPage)
    {
        return [perPage](int page, int) {
            QList<qint64> ids;
            for (int index = 0; index < perPage; ++index)
                ids.append(qint64(page - 1) * perPage + index);
            return ids;
        };
    }

    // Full pages that each bring one trade more than the page before: never a page read before, and never
    // many trades.
    static Rule oneNewAPage()
    {
        return [](int page, int) {
            QList<qint64> ids;
            for (int index = 0; index < pageSize; ++index)
                ids.append(page - 1 + index);
            return ids;
        };
    }
};

// A rule is a column of a test's data table.
Q_DECLARE_METATYPE(TradeListPages::Rule)
