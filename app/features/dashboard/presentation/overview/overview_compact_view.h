#pragma once

#include "features/dashboard/presentation/overview/account_overview_model.h"

#include <QHash>
#include <QList>
#include <QWidget>

class OverviewCompactCard;
class PullToRefresh;
class QAbstractScrollArea;
class QVBoxLayout;
class WidgetWindow;

// The overview's layout for a window narrower than 720 pixels: the totals over all accounts, one set
// per currency, above a list of foldable account cards that can be pulled down to reload. The server
// may list tens of thousands of accounts: a card is made only while it is in view (`WidgetWindow`), so
// every account is reached and a step costs the cards on screen; the totals count every account.
class OverviewCompactView : public QWidget
{
    Q_OBJECT
public:
    explicit OverviewCompactView(AccountOverviewModel *model, QWidget *parent = nullptr);

    void refresh(AccountOverviewModel::Aspects aspects);
    PullToRefresh *pullToRefresh() const { return m_pull; }
    // The list of cards, and the cards made (those in view), in the accounts' order.
    QAbstractScrollArea *cardList() const;
    QList<OverviewCompactCard *> cards() const;

private:
    void rebuild();
    QWidget *buildTotals();
    QWidget *makeCard(int place, QWidget *parent);
    int cardHeight(int place) const;
    // What a card's height follows: its fold, its figures, its days and their marks.
    quint64 shapeOf(const AccountOverview &item) const;

    AccountOverviewModel *m_model;
    QVBoxLayout *m_layout;
    QWidget *m_totals = nullptr;
    WidgetWindow *m_cards;
    PullToRefresh *m_pull;
    QList<AccountOverview> m_shown;
    // The heights of the cards made, by their shape: a card out of view is given the height of its shape.
    QHash<quint64, int> m_heights;
};