#pragma once

#include "features/dashboard/presentation/header/account_row_state.h"
#include "features/dashboard/presentation/header/account_row_tabs.h"

#include <QWidget>

class AccountStrip;

// The compact layout's top bar. First row: the avatar, the notebook and condition icons and the
// notification bell. Second row: the overview action, the account chips in a row that scrolls
// sideways (only while an account list is known), and the account management icon.
class DashboardCompactTopBar : public QWidget
{
    Q_OBJECT
public:
    DashboardCompactTopBar(QWidget *avatar, QWidget *bell, QWidget *parent = nullptr);

    void setAccountRow(const AccountRowState &row);

    // A chip keeps names of up to four characters and cuts longer ones to their first four.
    static QString chipText(const QString &accountName);

signals:
    void notebookClicked();
    void conditionsClicked();
    void overviewClicked();
    void accountClicked(qint64 accountId);
    void manageClicked();

private:
    QWidget *buildFirstRow(QWidget *avatar, QWidget *bell);
    QWidget *buildSecondRow();
    void rebuildChips();
    void openAllAccounts(QWidget *anchor);

    AccountRowState m_row;
    AccountStrip *m_chips = nullptr;
};
