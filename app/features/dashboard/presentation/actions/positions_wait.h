#pragma once

#include "domain/entities/stock_position.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

class DashboardBloc;
class OpenerGroup;

// The one way to ask for an account's positions to act on (the holdings a sale or a redemption offers,
// the held stocks a buy lists): as they are after the last change of the account's data reported to the
// bloc (DashboardBloc::changeSaved). At once when the bloc holds them; otherwise the opening waits (its
// button turns its ring) for the load of them under way, a load begun ahead of time included, or for one
// it asks for, and ends with them, with none when that load fails or no answer comes within the limit,
// or as left when the user leaves the account or screen of the opening (OpenerGroup::leave). Loads of
// other accounts are passed over; the request itself is not cancelled.
//
//     const PositionsWait::Answer answer = co_await PositionsWait::newest(bloc, accountId, limit, *m_openers);
//     if (!guard || answer.left)
//         co_return;
class PositionsWait : public QObject
{
    Q_OBJECT
public:
    // How long an opening waits for positions that were never loaded, or not since the last change.
    static constexpr std::chrono::milliseconds defaultLimit{8000};

    struct Answer
    {
        // None: the load failed or took too long, or the opening was left.
        std::optional<QList<StockPosition>> positions;
        bool left = false;
    };

    static QCoro::Task<Answer> newest(DashboardBloc &bloc, qint64 accountId, std::chrono::milliseconds limit,
                                      OpenerGroup &openers);

signals:
    void ended();

private:
    PositionsWait(DashboardBloc &bloc, qint64 accountId, OpenerGroup &openers);

    static QCoro::Task<Answer> fetch(DashboardBloc &bloc, qint64 accountId, std::chrono::milliseconds limit,
                                     OpenerGroup &openers);
    void look(const DashboardBloc &bloc, qint64 accountId);
    void end(Answer answer);

    qint64 m_accountId;
    QList<QMetaObject::Connection> m_listening;
    bool m_ended = false;
    Answer m_answer;
};
