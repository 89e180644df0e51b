/*
 * Shows one account's review diaries as a scrolling column of cards that open and close. The list
 * and the marks arrive on separate paths: start subscribes to the bloc, draws what it holds and
 * asks for a fetch, and later states go through onState and draw to showList; loadPositionMarks
 * asks the API directly. Both paths end in fields that makeCard reads, so either may finish first.
 * Whether a card is open is kept in m_expansion under its place, so rebuilding the cards does not
 * lose it.
 */
#include "features/dashboard/presentation/pages/review_diary_page.h"

#include "shared/theme/app_theme.h"
#include "app_simple/models/review_marks.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/review/review_diary_card.h"
#include "features/dashboard/presentation/review/review_icons.h"
#include "features/dashboard/presentation/common/dashboard_bloc_link.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/scroll_feed.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Null means either another kind of state or another account's, so one test covers both. The
// pointer leads into the state passed in and must not outlive it.
template<typename S>
const S *ownState(const DashboardState &state, qint64 accountId)
{
    const S *found = std::get_if<S>(&state);
    return found && found->accountId == accountId ? found : nullptr;
}

} // namespace

ReviewDiaryPage::ReviewDiaryPage(qint64 accountId, ApiService api, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_api(std::move(api)),
      m_link(new DashboardBlocLink(this, [this](DashboardBloc &bloc) { start(bloc); })),
      m_views(new LoadStateView)
{
    setObjectName(QStringLiteral("ReviewDiaryPage"));
    auto *cards = new QWidget;
    cards->setObjectName(QStringLiteral("reviewCards"));
    m_feed = new ScrollFeed(cards);
    m_feed->setSpacing(12);
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(16, 12, 16, 16);
    column->addWidget(m_feed);
    // Takes the spare height, so that a few short cards stay at the top.
    column->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(cards);

    m_views->setContent(scroll);
    m_views->setEmptyView(buildEmptyView());
    m_views->setErrorIcon(ReviewIcons::pixmap(ReviewIcons::Shape::Error, AppTheme::errorRed(), 40));
    m_views->setErrorInk(AppTheme::secondaryText());
    m_views->setRetry(
        QStringLiteral("重新加载"),
        [this] {
            // The bloc is looked up at the moment of the press; without one the press does
            // nothing.
            if (DashboardBloc *bloc = m_link->bloc())
                bloc->add(FetchReviewDiaries{m_accountId});
        },
        QIcon(ReviewIcons::pixmap(ReviewIcons::Shape::Refresh, AppTheme::accent(), 14)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_views);
    // The returned task is let go: a QCoro task starts at once and runs on without its handle, so
    // the constructor does not wait for the answers.
    loadPositionMarks();
}

QWidget *ReviewDiaryPage::buildEmptyView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("reviewEmpty"));
    auto *icon = TextLabel::plain();
    icon->setPixmap(ReviewIcons::pixmap(ReviewIcons::Shape::Book, AppTheme::inactive(), 56));
    QLabel *title = TextLabel::create(QStringLiteral("当前账户暂无复盘日记"), AppTheme::TextStyle::Subtitle);
    QLabel *hint = TextLabel::coloured(QStringLiteral("每日复盘帮助你总结经验，提升交易能力"),
                                       AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    auto *layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(hint, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

void ReviewDiaryPage::start(DashboardBloc &bloc)
{
    // Connected before the fetch is added, so that no state the fetch brings is missed. The draw
    // between them shows a list the bloc already holds without waiting for the new one.
    connect(&bloc, &BlocBase::stateChanged, this, &ReviewDiaryPage::onState);
    draw(bloc.state());
    bloc.add(FetchReviewDiaries{m_accountId});
}

// Only this account's review states redraw the tab.
void ReviewDiaryPage::onState()
{
    const DashboardState &state = m_link->bloc()->state();
    // Other states must not reach draw: its last branch would replace an error on screen with the
    // spinner or an older list.
    if (ownState<ReviewDiariesLoading>(state, m_accountId) || ownState<ReviewDiariesLoaded>(state, m_accountId)
        || ownState<ReviewDiariesError>(state, m_accountId))
        draw(state);
}

void ReviewDiaryPage::draw(const DashboardState &state)
{
    if (ownState<ReviewDiariesLoading>(state, m_accountId)) {
        m_views->showLoading();
        return;
    }
    if (const auto *error = ownState<ReviewDiariesError>(state, m_accountId)) {
        m_views->showError(QStringLiteral("加载失败: ") + error->message);
        return;
    }
    if (const auto *loaded = ownState<ReviewDiariesLoaded>(state, m_accountId)) {
        showList(loaded->diaries);
        return;
    }
    // Built while the bloc holds another tab's state: this account's newest list, if it has one.
    const std::optional<ReviewDiariesLoaded> newest = m_link->bloc()->latestState<ReviewDiariesLoaded>(m_accountId);
    // An empty remembered list gives the spinner, not the empty view; only a current loaded state
    // may declare the account empty.
    if (newest && !newest->diaries.isEmpty())
        showList(newest->diaries);
    else
        m_views->showLoading();
}

void ReviewDiaryPage::showList(const QList<ReviewDiary> &diaries)
{
    m_diaries = diaries;
    if (diaries.isEmpty()) {
        m_views->showEmpty();
        return;
    }
    const int count = int(diaries.size());
    // Only places without a flag get the default, the first open and the others closed. With place
    // 0 closed by the user and the list growing from two to three, place 0 stays closed and place
    // 2 is added closed.
    for (int position = 0; position < count; ++position) {
        if (!m_expansion.contains(position))
            m_expansion.insert(position, position == 0);
    }
    // Flags past the new end go: a list shrinking from five to two drops places 2, 3 and 4, which
    // start closed if they come back. This has to be done before the cards are built from the
    // flags.
    m_expansion.removeIf([count](const QHash<int, bool>::iterator it) { return it.key() >= count; });
    buildCards();
    m_views->showContent();
}

void ReviewDiaryPage::buildCards()
{
    // The feed calls back for a card by its place, also later while scrolling, so makeCard uses
    // the diaries, flags and marks as they are at that moment.
    m_feed->reset(int(m_diaries.size()), [this](int position) { return makeCard(position); });
}

QWidget *ReviewDiaryPage::makeCard(int position)
{
    auto *card = new ReviewDiaryCard(m_diaries.at(position), m_expansion.value(position), m_buyIndicators,
                                     m_impulse, m_feed);
    card->setProperty("position", position);
    // The place is captured, not the diary, because the open flag belongs to the place.
    connect(card, &ReviewDiaryCard::toggleRequested, this, [this, position] { toggleRow(position); });
    return card;
}

QList<ReviewDiaryCard *> ReviewDiaryPage::cards() const
{
    QList<ReviewDiaryCard *> made;
    for (int position = 0; position < m_feed->made(); ++position) {
        if (auto *card = qobject_cast<ReviewDiaryCard *>(m_feed->row(position)))
            made.append(card);
    }
    return made;
}

void ReviewDiaryPage::toggleRow(int position)
{
    // A place without a flag counts as closed and so opens. The flag is stored even when no card
    // exists there yet; one made later starts from it.
    const bool open = !m_expansion.value(position);
    m_expansion.insert(position, open);
    if (auto *card = qobject_cast<ReviewDiaryCard *>(m_feed->row(position)))
        card->setOpen(open, true);
}

QCoro::Task<> ReviewDiaryPage::loadPositionMarks()
{
    // The page can be destroyed during either wait. The guard lives in the coroutine's own frame,
    // so it can be tested after each one before a member is touched.
    QPointer guard(this);
    const ApiResult<QList<QJsonObject>> positions = co_await m_api.getPositionsRaw(m_accountId);
    // A failed request ends here without a message; the cards simply stay without marks.
    if (!guard || !positions)
        co_return;
    // Read from the positions given: no request of its own.
    const QMap<QString, QStringList> indicators = co_await m_api.getStockBuyIndicators(m_accountId, *positions);
    if (!guard)
        co_return;
    if (!indicators.isEmpty())
        m_buyIndicators = indicators;
    m_impulse = ReviewMarks::impulseFlags(*positions);
    // Given to the cards made so far, which keep their places: the others take them when they are made.
    for (ReviewDiaryCard *card : cards())
        card->setMarks(m_buyIndicators, m_impulse);
}
