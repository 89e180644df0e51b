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
class QVBoxLayout;
class ReviewDiaryCard;

// The "复盘日记" tab of an account: its reviews from DashboardBloc as cards, newest as the server orders
// them, the first open; each stock's plan with the account's buy indicators and impulse marks as they
// are now; cards for the first LeftOutNote::maxItems reviews, then a line naming how many more there
// are. It follows only the review states of its own account: until the bloc has a list of that
// account it shows the spinner, never another account's reviews. Which cards are open belongs to their
// places in the list and survives reloads.
class ReviewDiaryPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReviewDiaryPage(qint64 accountId, ApiService api = ApiService(), QWidget *parent = nullptr);

    // Flips the card at `position`.
    void toggleRow(int position);

    const QHash<int, bool> &expansion() const { return m_expansion; }
    QList<ReviewDiaryCard *> cards() const;

private:
    void start(DashboardBloc &bloc);
    void onState();
    void draw(const DashboardState &state);
    void showList(const QList<ReviewDiary> &diaries);
    void buildCards();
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
    QVBoxLayout *m_cards = nullptr;
};
