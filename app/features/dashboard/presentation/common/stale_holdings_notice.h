#pragma once

#include "features/dashboard/presentation/common/reload_failure_notice.h"

#include <QPointer>

class DashboardBloc;

// The notice over a holding shown from DashboardBloc's positions (a holdings tab's rows, the k-line chart's
// holding) while the newest list is from before a change of the account's data saved since
// (DashboardBloc::changeSaved) whose reload failed. The list stays, as one loaded before does whenever a reload
// fails, but it is not the holding now, and a user who just bought must not take it for it: the notice says so,
// with "重试", which loads the positions again. Each positions load of the account that ends looks again
// (DashboardBloc::positionsSettled), so a newer list, whichever reload brought it, takes the notice away, and a
// reload that fails again brings it back. A failed reload of a list that is current says nothing, as before.
class StaleHoldingsNotice : public ReloadFailureNotice
{
    Q_OBJECT
public:
    explicit StaleHoldingsNotice(QWidget *parent = nullptr);

    // Follows the positions loads of the account in `bloc` from now on, in place of the account before.
    void follow(DashboardBloc &bloc, qint64 accountId);

private:
    void look();
    void reload();

    QPointer<DashboardBloc> m_bloc;
    qint64 m_accountId = 0;
    QMetaObject::Connection m_settled;
};
