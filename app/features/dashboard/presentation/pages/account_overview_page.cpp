/*
 * Shows the accounts held by an AccountOverviewModel in a wide, compact or detail layout, inside a
 * LoadStateView that also covers loading, failure and an empty list. Model changes arrive in
 * onModelChanged, which notes them as pending for the wide and compact layouts, updates or
 * replaces the detail view and ends in showBody, the one place that picks what is visible. A
 * window resize or a showing of the page reaches showBody too, after updateNarrow has measured the
 * window. A layout out of sight is not refreshed; it catches up from its pending set when showBody
 * next selects it.
 */
#include "features/dashboard/presentation/pages/account_overview_page.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_compact_view.h"
#include "features/dashboard/presentation/overview/overview_detail_view.h"
#include "features/dashboard/presentation/overview/overview_reorder_dialog.h"
#include "features/dashboard/presentation/overview/overview_wide_view.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Aspect = AccountOverviewModel::Aspect;

QToolButton *titleAction(OverviewIcons::Shape shape, const QString &tip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The icon carries its own pixmap for the disabled state, so QIcon does not derive one from
    // the normal pixmap.
    QIcon icon(OverviewIcons::pixmap(shape, AppTheme::textColor(AppTheme::TextStyle::Body), 20));
    icon.addPixmap(OverviewIcons::pixmap(shape, AppTheme::disabledText(), 20), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    return button;
}

QWidget *centred(const QList<QWidget *> &pieces)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->addStretch(1);
    for (QWidget *piece : pieces) {
        // Each piece becomes a child of the view and is deleted with it; a null entry is not
        // allowed.
        piece->setParent(view);
        column->addWidget(piece, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return view;
}

} // namespace

AccountOverviewPage::AccountOverviewPage(bool showAppBar, QWidget *parent)
    : AccountOverviewPage(showAppBar, ApiService(), parent)
{
}

AccountOverviewPage::AccountOverviewPage(bool showAppBar, ApiService api, QWidget *parent)
    : QWidget(parent),
      m_showAppBar(showAppBar),
      m_model(new AccountOverviewModel(std::move(api), this)),
      m_state(new LoadStateView(nullptr, this)),
      m_body(new QStackedWidget)
{
    setObjectName(QStringLiteral("AccountOverviewPage"));
    // Without the automatic fill a page placed inside another widget would not paint the window
    // colour set below.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    setPalette(palette);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (showAppBar)
        column->addWidget(buildTitleBar());
    m_state->setLoadingView(buildLoadingView());
    m_state->setEmptyView(buildEmptyView());
    m_state->setErrorIcon(OverviewIcons::pixmap(OverviewIcons::Shape::Error, AppTheme::errorRed(), 48));
    m_state->setErrorInk(AppTheme::errorRed());
    m_state->setRetry(QStringLiteral("重试"), [model = m_model] { model->loadData(false, true); });
    m_wide = new OverviewWideView(m_model, m_body);
    m_compact = new OverviewCompactView(m_model, m_body);
    m_body->addWidget(m_wide);
    m_body->addWidget(m_compact);
    m_state->setContent(m_body);
    column->addWidget(m_state, 1);

    // Connected before start(), so that what the model reports from then on reaches the page. The
    // first showBody needs both layouts to exist already.
    connect(m_model, &AccountOverviewModel::changed, this, &AccountOverviewPage::onModelChanged);
    watchWindow();
    updateNarrow();
    showBody();
    m_model->start();
}

QWidget *AccountOverviewPage::currentView() const
{
    // The stack's choice counts only while content is up; otherwise the state view knows which of
    // its own views is showing.
    return m_state->state() == LoadStateView::State::Content ? m_body->currentWidget() : m_state->currentView();
}

QWidget *AccountOverviewPage::buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("overviewTitleBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    bar->setPalette(palette);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 8, 8);
    row->addWidget(OverviewWidgets::text(QStringLiteral("账户总览"), AppTheme::font(AppTheme::TextStyle::Title),
                                         AppTheme::textColor(AppTheme::TextStyle::Body), bar),
                   1);
    m_reorder = titleAction(OverviewIcons::Shape::Reorder, QStringLiteral("拖动排列"),
                            QStringLiteral("overviewReorder"), bar);
    // The lambda drops the returned task; a QCoro coroutine runs on to its end without it.
    connect(m_reorder, &QToolButton::clicked, this, [this] { showReorderDialog(); });
    row->addWidget(m_reorder);
    m_refresh
        = titleAction(OverviewIcons::Shape::Refresh, QStringLiteral("刷新"), QStringLiteral("overviewRefresh"), bar);
    connect(m_refresh, &QToolButton::clicked, m_model, [model = m_model] { model->loadData(); });
    row->addWidget(m_refresh);
    return bar;
}

QWidget *AccountOverviewPage::buildLoadingView()
{
    QLabel *text = OverviewWidgets::text(QStringLiteral("加载中…"), AppTheme::font(AppTheme::TextStyle::Body),
                                         AppTheme::secondaryText());
    QWidget *view = centred({new Spinner, text});
    view->setObjectName(QStringLiteral("overviewLoading"));
    return view;
}

QWidget *AccountOverviewPage::buildEmptyView()
{
    QLabel *text = OverviewWidgets::text(QStringLiteral("暂无账户数据"), AppTheme::font(AppTheme::TextStyle::Body),
                                         AppTheme::secondaryText());
    QWidget *view = centred({OverviewWidgets::icon(OverviewIcons::Shape::Wallet, AppTheme::disabledText(), 48), text});
    view->setObjectName(QStringLiteral("overviewEmpty"));
    return view;
}

// The page may be moved into a dialog after it was made: the width that counts is its window's.
void AccountOverviewPage::watchWindow()
{
    QWidget *current = window();
    if (current == m_window)
        return;
    // m_window is a QPointer, so it reads null once the former window is destroyed, and then there
    // is no filter to take off.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = current;
    if (current != this)
        current->installEventFilter(this);
}

void AccountOverviewPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
    updateNarrow();
    showBody();
}

bool AccountOverviewPage::eventFilter(QObject *watched, QEvent *event)
{
    // A widget already has its new size when its resize event is delivered, so updateNarrow can
    // measure the window here. The event is then passed on, not swallowed.
    if (watched == m_window && event->type() == QEvent::Resize) {
        updateNarrow();
        showBody();
    }
    return QWidget::eventFilter(watched, event);
}

void AccountOverviewPage::updateNarrow()
{
    // The limit itself counts as wide: 719 pixels give the compact layout, 720 the wide one.
    m_isNarrow = window()->width() < compactWidthLimit;
}

void AccountOverviewPage::onModelChanged(AccountOverviewModel::Aspects aspects)
{
    // Both sets collect the change, whichever layout is up. With no detail open, a change at 600
    // pixels is taken by the compact view in the showBody below, while the wide view's set keeps
    // it until the window has grown to 720.
    m_wideBehind |= aspects;
    m_compactBehind |= aspects;
    // This has to come before showBody, which puts up m_detail whenever it is set.
    if (aspects & (Aspect::Detail | Aspect::Items | Aspect::Confirmations))
        refreshDetail(aspects);
    showBody();
}

// Rebuilt when the detail account or the accounts change; the marks of its days alone after a confirmation.
void AccountOverviewPage::refreshDetail(AccountOverviewModel::Aspects aspects)
{
    const std::optional<qint64> accountId = m_model->detailAccountId();
    const AccountOverview *item = accountId ? m_model->item(*accountId) : nullptr;
    // The open view is kept only if it shows the same account and neither the items nor the detail
    // choice changed.
    if (m_detail && item && m_detail->accountId() == *accountId && !(aspects & (Aspect::Items | Aspect::Detail))) {
        m_detail->refreshConfirmations();
        return;
    }
    // The old view leaves the stack at once, but deleteLater keeps the object alive until control
    // is back in the event loop, in case the change began in one of its own handlers.
    if (m_detail) {
        m_body->removeWidget(m_detail);
        m_detail->hide();
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    // With no detail account, or one the model no longer has, m_detail stays null and showBody
    // falls back to the wide or compact layout.
    if (!item)
        return;
    m_detail = new OverviewDetailView(*item, m_model, m_body);
    m_body->addWidget(m_detail);
}

void AccountOverviewPage::showBody()
{
    updateTitleBar();
    // The order of these checks matters: loading hides an earlier error or list, an error hides
    // the list, and the empty view appears only when neither applies.
    if (m_model->isLoading()) {
        m_state->showLoading();
        return;
    }
    if (const std::optional<QString> &error = m_model->error()) {
        m_state->showError(*error);
        return;
    }
    if (m_model->items().isEmpty()) {
        m_state->showEmpty();
        return;
    }
    m_state->showContent();
    // An open detail view wins over the width. The pending sets are left alone, so the layout
    // underneath still gets its changes once the detail is gone.
    if (m_detail) {
        m_body->setCurrentWidget(m_detail);
        return;
    }
    if (m_isNarrow) {
        // The exchange hands over the pending changes and leaves the set empty, so the next call
        // passes only what came since; after a mere resize that may be nothing.
        m_compact->refresh(std::exchange(m_compactBehind, {}));
        m_body->setCurrentWidget(m_compact);
        return;
    }
    m_wide->refresh(std::exchange(m_wideBehind, {}));
    m_body->setCurrentWidget(m_wide);
}

void AccountOverviewPage::updateTitleBar()
{
    // Without the title bar the two buttons were never made and are still null.
    if (!m_showAppBar)
        return;
    m_reorder->setVisible(m_isNarrow);
    m_reorder->setEnabled(!m_model->items().isEmpty());
    m_refresh->setEnabled(!m_model->isLoading());
}

QCoro::Task<> AccountOverviewPage::showReorderDialog()
{
    if (m_model->items().isEmpty())
        co_return;
    // The page may be destroyed while the dialog is open, so the guard is tested before a member
    // is touched again. A dialog that ends without a result leaves the order as it was.
    QPointer guard(this);
    const std::optional<QList<AccountOverview>> chosen = co_await OverviewReorderDialog::show(this, m_model->items());
    if (!guard || !chosen)
        co_return;
    m_model->setItemsOrder(*chosen);
}
