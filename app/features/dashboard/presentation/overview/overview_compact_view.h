#pragma once

#include "features/dashboard/presentation/overview/account_overview_model.h"

#include "shared/widgets/left_out_note.h"

#include <QList>
#include <QWidget>

class OverviewCompactCard;
class PullToRefresh;
class QLabel;
class QVBoxLayout;

// The overview's layout for a window narrower than 720 pixels: the totals over all accounts, one set
// per currency, above a list of foldable account cards that can be pulled down to reload. Cards are
// made for the first maxCards accounts, and a line after them says how many more there are; the totals
// count every account.
class OverviewCompactView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qsizetype maxCards = LeftOutNote::maxItems;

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
    QLabel *m_leftOut = nullptr;
    QList<AccountOverview> m_shown;
};
