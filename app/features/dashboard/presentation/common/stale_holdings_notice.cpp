/*
 * Shows or hides a failure notice according to whether the followed account's positions are behind
 * a saved change. follow() picks the bloc and account, look() decides, and a retry asks the bloc
 * to fetch again.
 */
#include "features/dashboard/presentation/common/stale_holdings_notice.h"

#include "features/dashboard/bloc/dashboard_bloc.h"

StaleHoldingsNotice::StaleHoldingsNotice(QWidget *parent)
    : ReloadFailureNotice(QStringLiteral("staleHoldingsNotice"), parent)
{
    connect(this, &ReloadFailureNotice::retryClicked, this, &StaleHoldingsNotice::reload);
}

void StaleHoldingsNotice::follow(DashboardBloc &bloc, qint64 accountId)
{
    // Otherwise a second follow() would leave the earlier connection calling look() as well.
    disconnect(m_settled);
    m_bloc = &bloc;
    m_accountId = accountId;
    m_settled = connect(&bloc, &DashboardBloc::positionsSettled, this, [this](qint64 settled) {
        if (settled == m_accountId)
            look();
    });
    // A load may have settled before the connection was made.
    look();
}

void StaleHoldingsNotice::look()
{
    if (m_bloc && m_bloc->positionsBehindChange(m_accountId))
        showFailure(QStringLiteral("持仓刷新失败，当前显示的是最近一次变更前的持仓"));
    else
        hide();
}

// Hidden meanwhile: the load that ends says again whether the holding is behind.
void StaleHoldingsNotice::reload()
{
    if (m_bloc)
        m_bloc->add(FetchPositions{m_accountId});
}
