#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/review_diary.h"
#include "features/dashboard/bloc/dashboard_state.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

class DashboardBloc;
class DashboardBlocLink;
class LoadStateView;
class ReviewDiaryCard;
class ScrollFeed;

// The "复盘日记" tab of an account: its reviews from DashboardBloc as cards, newest as the server orders
// them, the first open; each stock's plan with the account's buy indicators and impulse marks as they
// are now. Every review is in reach: the cards are made as the user scrolls toward the end of those
// made (ScrollFeed), so a list of any length costs what is on screen. It follows only the review states
// of its own account: until the bloc has a list of that account it shows the spinner, never another
// account's reviews. Which cards are open belongs to their places in the list and survives reloads;
// marks that come later go into the cards made, which keep their places and the scroll.
class ReviewDiaryPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReviewDiaryPage(qint64 accountId, ApiService api = ApiService(), QWidget *parent = nullptr);

    // Flips the card at `position`, when it is made.
    void toggleRow(int position);

    const QHash<int, bool> &expansion() const { return m_expansion; }
    // The cards made so far, in the list's order.
    QList<ReviewDiaryCard *> cards() const;

private:
    void start(DashboardBloc &bloc);
    void onState();
    void draw(const DashboardState &state);
    void showList(const QList<ReviewDiary> &diaries);
    void buildCards();
    QWidget *makeCard(int position);
    QWidget *buildEmptyView();
    // The stocks' indicators and impulse-buy flags of the cards, both from one positions request.
    QCoro::Task<> loadPositionMarks();

    qint64 m_accountId;
    ApiService m_api;
    DashboardBlocLink *m_link;
    QHash<int, bool> m_expansion;
    QMap<QString, QStringList> m_buyIndicators;
    QMap<QString, bool> m_impulse;
    QList<ReviewDiary> m_diaries;

    LoadStateView *m_views;
    ScrollFeed *m_feed = nullptr;
};
