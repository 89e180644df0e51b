#pragma once

#include "domain/entities/stock_position.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

// Fills the local k-line cache with the daily rows of the held stocks after positions load, so that the
// charts and the prediction dialog open on local data. It asks the journal server for one code at a time
// and pauses after each stored answer, so that the server is not flooded. Positions reload every few
// minutes: a list that comes while a run is going waits for it to end (the newest list wins), and a code
// whose rows were stored today is not asked again that day.
class KLineWarmUp : public QObject
{
    Q_OBJECT
public:
    static constexpr int rowLimit = 10000;

    explicit KLineWarmUp(std::chrono::milliseconds pauseAfterStore, QObject *parent = nullptr);

    // Returns at once; the run begins once the current event has been handled. Nothing for no positions.
    void preloadKLineForPositions(const QList<StockPosition> &positions);
    bool isRunning() const { return m_running; }

private:
    // One code after the other; the pause is a timer of this object, so that nothing is left waiting for
    // it once the object is gone.
    void fetchNext();
    // The next code whose rows were not stored today: from this run's list, then from the list that came
    // while it ran.
    std::optional<QString> takeNextCode();
    // Whether rows came and were stored.
    QCoro::Task<bool> fetchAndStore(QString code);

    std::chrono::milliseconds m_pause;
    bool m_running = false;
    bool m_storedThisRun = false;
    QStringList m_queue;
    std::optional<QStringList> m_pending;
    QHash<QString, QDate> m_storedOn;
};
