/*
 * Shows the pages of one account under a tab bar and makes each page only when its tab is opened.
 * The tab bar, the holders in m_pages, m_made and m_keys all run by the same tab index, and
 * rebuildTabs resets them together. setAccount stores the new facts, discards the pages whose key
 * no longer matches and has showTab make the open one again; setCompact discards them all, because
 * a page is wrapped for pulling when it is made. Reloading goes through refreshTab, which sends
 * the tab's fetch event to the DashboardBloc found from this widget. Without an account no page is
 * made, and the body shows the empty text or the list's error.
 */
#include "features/dashboard/presentation/pages/account_tab_view.h"

#include "core/utils/ends_at_exit.h"
#include "shared/theme/app_theme.h"
#include "shared/bloc/bloc_registry.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/pages/adjustment_page.h"
#include "features/dashboard/presentation/pages/analysis_page.h"
#include "features/dashboard/presentation/pages/closed_position_page.h"
#include "features/dashboard/presentation/pages/fund_record_page.h"
#include "features/dashboard/presentation/pages/position_page.h"
#include "features/dashboard/presentation/pages/review_diary_page.h"
#include "features/dashboard/presentation/common/pull_to_refresh.h"
#include "features/dashboard/presentation/fund_positions/fund_position_page.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/placeholder_page.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <chrono>
#include <optional>

namespace {

// The titles, createPage and wrap share this text, as the last two recognise the diary tab by its
// title.
const QString kReviewDiary = QStringLiteral("复盘日记");
// How long the pull indicator stays after a refresh was started.
constexpr std::chrono::milliseconds kPullIndicatorTime{800};

// The cases must follow the order of tabTitles. Fund accounts have no fund-records tab, so from
// index 3 on they run one ahead: index 4 fetches the diaries for a fund but the closed positions
// for a stock account, and index 5 exists only for the latter.
std::optional<DashboardEvent> tabEvent(int index, qint64 accountId, bool isFund)
{
    switch (index) {
    case 0:
        return FetchPositions{accountId};
    case 1:
        return FetchAnalysis{accountId, QStringLiteral("7day")};
    case 2:
        return FetchAdjustments{accountId};
    case 3:
        if (isFund)
            return FetchClosedPositions{accountId};
        return FetchFundRecords{accountId};
    case 4:
        if (isFund)
            return FetchReviewDiaries{accountId};
        return FetchClosedPositions{accountId};
    case 5:
        if (isFund)
            return std::nullopt;
        return FetchReviewDiaries{accountId};
    default:
        return std::nullopt;
    }
}

// A page may be the sender of the signal that replaces it, so it goes only after the event.
void discard(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    // Losing its parent takes the widget out of the holder's layout at once, although the object
    // itself lives on until the event loop deletes it.
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

AccountTabView::AccountTabView(QWidget *parent)
    : QWidget(parent),
      m_tabBar(new QTabBar(this)),
      m_body(new LoadStateView(nullptr, this)),
      m_pages(new QStackedWidget),
      m_empty(TextLabel::plain(QStringLiteral("没有数据，请先添加数据")))
{
    setObjectName(QStringLiteral("AccountTabView"));
    m_tabBar->setObjectName(QStringLiteral("accountTabBar"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    m_tabBar->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 8px 16px; border: none;"
                       " border-bottom: 2px solid transparent; }"
                       " QTabBar::tab:selected { border-bottom: 2px solid %1; color: %1; }")
            .arg(AppTheme::accent().name()));
    m_empty->setObjectName(QStringLiteral("noAccountText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    m_body->setObjectName(QStringLiteral("accountTabBody"));
    m_body->setContent(m_pages);
    m_body->setEmptyView(m_empty);
    m_body->showEmpty();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_body, 1);

    // setAccount rebuilds the tabs only when isFund differs from the facts it holds, so these
    // stock tabs have to agree with the default facts.
    rebuildTabs(tabTitles(false));
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // Without an account a click only moves the bar; setAccount later opens whichever tab is
        // current. An index of -1 means that the bar has no current tab.
        if (m_facts.accountId && index >= 0)
            showTab(index);
    });
}

QStringList AccountTabView::tabTitles(bool isFund)
{
    if (isFund)
        return {QStringLiteral("账户持仓"), QStringLiteral("账户分析"), QStringLiteral("调仓记录"),
                QStringLiteral("已清仓基金"), kReviewDiary};
    return {QStringLiteral("账户持仓"), QStringLiteral("账户分析"), QStringLiteral("调仓记录"),
            QStringLiteral("资金记录"), QStringLiteral("已清仓股票"), kReviewDiary};
}

void AccountTabView::setAccount(const DashboardAccountFacts &facts)
{
    // Compared before m_facts is overwritten. The new facts must then be in place before the loop
    // below, since pageKey reads them.
    const bool otherKind = facts.isFund != m_facts.isFund;
    m_facts = facts;
    if (otherKind)
        rebuildTabs(tabTitles(facts.isFund));
    for (qsizetype i = 0; i < m_made.size(); ++i) {
        // Only outdated pages go. If just the account type changes, say from 1 to 2 for account 7,
        // the analysis key turns from "7|1" to "7|2" and that page alone is discarded. With no
        // account the id part is empty, which matches no page made earlier, so all of them go.
        if (m_made.at(i) && m_keys.at(i) != pageKey(int(i))) {
            discard(m_made.at(i));
            m_made[i] = nullptr;
        }
    }
    // The available cash is not part of the key, so a holdings page that survived the loop gets
    // the new amount here instead of being made again.
    if (auto *positions = holdingsPage<PositionPage>())
        positions->setAvailableCash(facts.availableCash);
    // A fund page stays while its account's fee settings change; its trades take the newest.
    if (auto *funds = holdingsPage<FundPositionPage>())
        funds->setTradeAccount(facts.account);
    if (!facts.accountId) {
        showNoAccount();
        return;
    }
    m_body->showContent();
    showTab(m_tabBar->currentIndex());
}

void AccountTabView::setListFailure(const std::optional<Failure> &failure, std::function<void()> retry)
{
    // The failure is kept even while an account is shown, so it can appear if that account later
    // goes away.
    m_listFailure = failure;
    if (failure)
        m_body->setRetry(QStringLiteral("重试"), std::move(retry));
    if (!m_facts.accountId)
        showNoAccount();
}

void AccountTabView::showNoAccount()
{
    if (m_listFailure)
        m_body->showError(m_listFailure->msg());
    else
        m_body->showEmpty();
}

// The holdings tab's page of kind Page, also when the compact layout wraps it for pull-to-refresh.
template<typename Page>
Page *AccountTabView::holdingsPage() const
{
    QWidget *made = m_made.value(0);
    if (!made)
        return nullptr;
    // In the wide layout the page itself is stored. In the compact one the stored widget is the
    // wrapper, and the page is looked for among its descendants. The result is null if the tab
    // holds the other kind of holdings page.
    if (auto *page = qobject_cast<Page *>(made))
        return page;
    return made->findChild<Page *>();
}

void AccountTabView::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    // Only the open tab is made again here; the others follow when they are opened.
    dropPages();
    if (m_facts.accountId)
        showTab(m_tabBar->currentIndex());
}

int AccountTabView::currentIndex() const
{
    return m_tabBar->currentIndex();
}

void AccountTabView::setCurrentIndex(int index)
{
    m_tabBar->setCurrentIndex(index);
}

QStringList AccountTabView::titles() const
{
    QStringList result;
    for (int i = 0; i < m_tabBar->count(); ++i)
        result.append(m_tabBar->tabText(i));
    return result;
}

QWidget *AccountTabView::page(int index) const
{
    if (index < 0 || index >= m_made.size() || !m_made.at(index))
        return nullptr;
    // Callers get the page itself in both layouts, never the pull wrapper.
    if (auto *wrapper = qobject_cast<PullToRefresh *>(m_made.at(index)))
        return wrapper->content();
    return m_made.at(index);
}

void AccountTabView::refreshTab(int index)
{
    if (!m_facts.accountId)
        return;
    const auto event = tabEvent(index, *m_facts.accountId, m_facts.isFund);
    if (event)
        BlocRegistry::of(this).get<DashboardBloc>().add(*event);
    // A fund account's trades are read by the page itself, not through the bloc.
    if (auto *adjustments = qobject_cast<AdjustmentPage *>(page(index)))
        adjustments->refresh();
}

// A tab bar of another length starts on its first tab, as a new account kind's tabs should.
void AccountTabView::rebuildTabs(const QStringList &titles)
{
    {
        // Removing and adding tabs changes the current index. Unblocked, those signals could reach
        // showTab while the bar and m_made still disagree about the tabs.
        const QSignalBlocker blocker(m_tabBar);
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(0);
        for (const QString &title : titles)
            m_tabBar->addTab(title);
        m_tabBar->setCurrentIndex(0);
    }
    while (m_pages->count() > 0) {
        // A page already made is a child of its holder and is deleted with it, so m_made can
        // simply be replaced below.
        QWidget *holder = m_pages->widget(0);
        m_pages->removeWidget(holder);
        discard(holder);
    }
    // Every tab gets an empty holder right away, which keeps the stack's indexes equal to the tab
    // indexes though the pages come later and in any order.
    for (qsizetype i = 0; i < titles.size(); ++i) {
        auto *holder = new QWidget(m_pages);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pages->addWidget(holder);
    }
    m_made = QList<QPointer<QWidget>>(titles.size());
    m_keys = QStringList(titles.size());
}

void AccountTabView::dropPages()
{
    for (QPointer<QWidget> &made : m_made) {
        discard(made);
        made = nullptr;
    }
}

void AccountTabView::showTab(int index)
{
    // Callers make sure that an account is set, since createPage reads its id unchecked. The range
    // check also covers the -1 of a bar without a current tab.
    if (index < 0 || index >= m_made.size())
        return;
    if (!m_made.at(index)) {
        m_made[index] = wrap(createPage(index), index);
        // The key is taken from the same facts the page was just made with, so setAccount can tell
        // later whether they have changed.
        m_keys[index] = pageKey(index);
        m_pages->widget(index)->layout()->addWidget(m_made.at(index));
    }
    m_pages->setCurrentIndex(index);
}

QWidget *AccountTabView::createPage(int index)
{
    // A page belongs to one account and reports the changes it saves as that account's
    // (DashboardBloc::changeSaved), whatever is selected later.
    const qint64 accountId = *m_facts.accountId;
    if (index == 0 && m_facts.isFund) {
        auto *funds = new FundPositionPage(accountId, m_facts.accountName, ApiService());
        funds->setTradeAccount(m_facts.account);
        return funds;
    }
    if (index == 0)
        return new PositionPage(accountId, m_facts.accountName, m_facts.availableCash, m_facts.isMargin,
                                m_facts.currencySymbol, m_facts.etfFeeEnabled, false);
    if (index == 1)
        return new AnalysisPage(accountId, m_facts.accountType);
    // From the third tab on the title decides, not the index, because the same index stands for
    // different pages in fund and stock accounts. A renamed tab has to be renamed here as well, or
    // it gets the placeholder.
    const QString title = m_tabBar->tabText(index);
    if (title == QStringLiteral("调仓记录"))
        return new AdjustmentPage(accountId, m_facts.isFund);
    if (title == QStringLiteral("资金记录"))
        return new FundRecordPage(accountId);
    if (title == QStringLiteral("已清仓股票") || title == QStringLiteral("已清仓基金"))
        return new ClosedPositionPage(accountId);
    if (title == kReviewDiary)
        return new ReviewDiaryPage(accountId);
    return new PlaceholderPage(title);
}

QWidget *AccountTabView::wrap(QWidget *page, int index)
{
    if (!m_compact)
        return page;
    const bool scrollBox = m_tabBar->tabText(index) != kReviewDiary;
    return new PullToRefresh(page, scrollBox, [this, index] { return pullRefresh(index); });
}

// What a page was made with; a page whose key changes is made anew.
QString AccountTabView::pageKey(int index) const
{
    // Facts used to construct a page belong in its key, unless setAccount hands them over later.
    // Renaming fund account 7 from A to B turns its holdings key from "7|A" into "7|B", while the
    // tabs keyed by the id alone keep their pages.
    const QString account = m_facts.accountId ? QString::number(*m_facts.accountId) : QString();
    if (index == 0 && m_facts.isFund)
        return account + QLatin1Char('|') + m_facts.accountName;
    if (index == 0)
        return QStringList{account, m_facts.accountName, QString::number(m_facts.isMargin), m_facts.currencySymbol,
                           QString::number(m_facts.etfFeeEnabled)}
            .join(QLatin1Char('|'));
    if (index == 1)
        return account + QLatin1Char('|') + QString::number(m_facts.accountType);
    return account;
}

QCoro::Task<> AccountTabView::pullRefresh(int index)
{
    refreshTab(index);
    if (m_facts.accountId)
        emit statisticsReloadRequested();
    // The wait has a fixed length and does not follow the arrival of the data. No member is used
    // after it.
    co_await EndsAtExit::sleep(kPullIndicatorTime);
}
