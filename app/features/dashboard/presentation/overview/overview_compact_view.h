#pragma once

#include "features/dashboard/presentation/overview/account_overview_model.h"

#include <QList>
#include <QWidget>

class OverviewCompactCard;
class PullToRefresh;
class QVBoxLayout;

// The overview's layout for a window narrower than 720 pixels: the totals over all accounts, one set
// per currency, above a list of foldable account cards that can be pulled down to reload.
class OverviewCompactView : public QWidget
{
    Q_OBJECT
public:
    explicit OverviewCompactView(AccountOverviewModel *model, QWidget *parent = nullptr);

    void refresh(AccountOverviewModel::Aspects aspects);
    PullToRefresh *pullToRefresh() const { return m_pull; }

private:
    void rebuild();
    QWidget *buildTotals();

    AccountOverviewModel *m_model;
    QVBoxLayout *m_layout;
    QWidget *m_totals = nullptr;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    PullToRefresh *m_pull;
    QList<OverviewCompactCard *> m_cards;
    QList<AccountOverview> m_shown;
};
