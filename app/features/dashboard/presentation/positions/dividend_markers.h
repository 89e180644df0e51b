#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <deque>
#include <optional>

// Which positions of a holdings tab have dividend records. The server tells that for one position at a
// time (GET /stock/dividend/list/{id}), and an account may hold thousands: every request in flight keeps
// a network reply with its buffers and timers, so the look-ups of all tabs together go a few at a time,
// each tab's in the order it gave its ids. A new list of ids takes the place of the one still being
// looked up, and a tab that goes takes its waiting ids with it: nothing piles up.
class DividendMarkers : public QObject
{
    Q_OBJECT
public:
    // Qt opens at most six connections to one server: more requests in flight would only wait inside it.
    static constexpr int maxInFlight = 6;

    explicit DividendMarkers(QObject *parent = nullptr);
    ~DividendMarkers() override;

    // Looks up the positions of `ids`, in that order, in place of any look-up still going.
    void lookUp(const QList<qint64> &ids);

signals:
    // Every position of the newest ids was looked up; `marked` holds those with dividend records. Not
    // emitted when a look-up failed: the markers then stay as they were.
    void found(const QSet<qint64> &marked);

private:
    struct Next
    {
        QPointer<DividendMarkers> markers;
        qint64 positionId = 0;
        quint64 list = 0;
    };

    static void startLookUps();
    static QCoro::Task<> lookUpInTurn();
    static std::optional<Next> takeNext();
    void take(const Next &done, bool failed, bool hasDividends);

    std::deque<qint64> m_waiting;
    QSet<qint64> m_marked;
    qsizetype m_unanswered = 0;
    // Which list of ids the answers are for; answers for an earlier one are dropped.
    quint64 m_list = 0;
};
