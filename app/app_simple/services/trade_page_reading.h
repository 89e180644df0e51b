#pragma once

#include "app_simple/models/trade_history.h"
#include "app_simple/services/api_error.h"
#include "app_simple/services/trade_page_join.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// Where a read of every page of a trade list stands: the trades joined so far (TradePageJoin), the page to
// ask next, and whether the read has ended. A page that failed leaves it as it was before that page, with
// the failure, so that what was read is kept and a read that goes on asks that page again.
//
// The read ends at a page shorter than a full one (the last), at a page of trades already read (a server
// that repeats its pages), or past a bound (ReplySizeLimit::maxObjects trades, or `mostPages` pages). At a
// bound the next page is asked once more before the read says that trades were left unread: a list of
// exactly 41,000 trades, or one whose last page is the 100th, has an empty page after it and is whole.
class TradePageReading
{
public:
    // Pages as large as the stock chart dialog reads: the pages come one after the other, each a round trip
    // the screen waits for.
    static constexpr int pageSize = 500;
    // 50,000 rows, as many pages as the bound of trades needs and some to spare for pages that overlap.
    static constexpr int mostPages = 100;

    TradePageReading();

    bool hasEnded() const { return m_ended; }
    int nextPage() const { return m_nextPage; }
    // Pages read so far: none means that nothing was read.
    int pagesRead() const { return m_nextPage - 1; }
    const std::optional<ApiError> &failure() const { return m_failure; }

    // The page asked as nextPage() came back with these rows.
    void take(const QList<QJsonObject> &rows);
    // The page asked as nextPage() failed; it is asked again when the read goes on.
    void fail(ApiError error);

    // The trades read so far; complete only when the read reached the server's last page.
    TradeHistory history() const;

private:
    TradePageJoin m_joined;
    int m_nextPage = 1;
    bool m_ended = false;
    bool m_complete = false;
    std::optional<ApiError> m_failure;
};
