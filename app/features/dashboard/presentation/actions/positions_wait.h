#pragma once

#include "domain/entities/stock_position.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

class DashboardBloc;

// Waits for the dashboard bloc's positions of an account as they are after the last change of its trades
// (DashboardBloc::currentPositions): asks for them unless such a load is under way already, and ends with
// them, or with none when that load fails or no answer comes within the limit. Loads of other accounts are
// passed over. The request itself is not cancelled.
class PositionsWait : public QObject
{
    Q_OBJECT
public:
    static QCoro::Task<std::optional<QList<StockPosition>>> fetch(DashboardBloc &bloc, qint64 accountId,
                                                                   std::chrono::milliseconds limit);

signals:
    void ended();

private:
    PositionsWait(DashboardBloc &bloc, qint64 accountId);

    void look(const DashboardBloc &bloc, qint64 accountId);
    void end(std::optional<QList<StockPosition>> positions);

    qint64 m_accountId;
    QMetaObject::Connection m_listening;
    bool m_ended = false;
    std::optional<QList<StockPosition>> m_positions;
};
