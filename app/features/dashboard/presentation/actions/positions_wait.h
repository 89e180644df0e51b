#pragma once

#include "domain/entities/stock_position.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

class DashboardBloc;

// Asks the dashboard bloc for an account's positions and waits for its answer about that account: the
// positions it loads (or shows from its cache), or none when it reports an error or no answer comes
// within the limit. States of other accounts are passed over. The request itself is not cancelled.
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

    void look(const DashboardBloc &bloc);
    void end(std::optional<QList<StockPosition>> positions);

    qint64 m_accountId;
    QMetaObject::Connection m_listening;
    bool m_ended = false;
    std::optional<QList<StockPosition>> m_positions;
};
