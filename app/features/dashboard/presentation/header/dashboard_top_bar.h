#pragma once

#include "features/dashboard/presentation/header/account_row_state.h"
#include "features/dashboard/presentation/header/account_row_tabs.h"

#include <QWidget>

class AccountStrip;
class QAbstractButton;

// The wide layout's top bar. First row: the product mark and name, the condition, notebook and import
// buttons, and on the right the avatar, the notification bell, settings and About. Second row, while
// an account list is known: the overview pseudo-tab and a tab per account in a row that scrolls
// sideways (for the first accounts only, `AccountRowTabs`; one more tab lists every account), then the account order, account settings, account management, trade records and
// add-account buttons.
class DashboardTopBar : public QWidget
{
    Q_OBJECT
public:
    // A tab shows the whole name on one line up to this width, then ends in an ellipsis.
    static constexpr int maxTabTextWidth = 180;

    DashboardTopBar(QWidget *avatar, QWidget *bell, QWidget *parent = nullptr);

    void setAccountRow(const AccountRowState &row);
    // "导入数据", which shows there that its flow waits.
    QAbstractButton *importButton() const { return m_import; }

signals:
    void conditionsClicked();
    void notebookClicked();
    void importClicked();
    void settingsClicked();
    void aboutClicked();
    void overviewClicked();
    void accountClicked(qint64 accountId);
    void sortOrderClicked();
    void accountSettingsClicked();
    void accountListClicked();
    void tradeRecordsClicked();
    void addAccountClicked();

private:
    QWidget *buildFirstRow(QWidget *avatar, QWidget *bell);
    QWidget *buildSecondRow();
    void rebuildTabs();
    void markSelection();
    void openAllAccounts(QWidget *anchor);

    AccountRowState m_row;
    AccountRowTabs m_tabbed;
    QWidget *m_secondRow = nullptr;
    AccountStrip *m_tabs = nullptr;
    QAbstractButton *m_import = nullptr;
};
