#pragma once

#include "app_simple/services/api_service.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class LoadStateView;
class OverviewCompactView;
class OverviewDetailView;
class OverviewWideView;
class QStackedWidget;
class QToolButton;

// The cross-account overview: every account's current figures and its daily rows of the last 60
// trading days, side by side. Embedded in the main screen it has no title bar of its own; in its
// dialog form (`showAppBar`) a title bar "账户总览" with refresh and, in the compact layout, reorder.
//
// Below 720 pixels of window width it shows the compact layout, else the wide one (cards, day table,
// scrubber); an account's detail view, once opened, stays whatever the width until it is left.
class AccountOverviewPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int compactWidthLimit = 720;

    explicit AccountOverviewPage(bool showAppBar, QWidget *parent = nullptr);
    AccountOverviewPage(bool showAppBar, ApiService api, QWidget *parent = nullptr);

    AccountOverviewModel *model() const { return m_model; }
    bool showAppBar() const { return m_showAppBar; }
    bool isNarrow() const { return m_isNarrow; }
    // What the body shows now: one of the loading, error, empty, wide, compact and detail views.
    QWidget *currentView() const;
    OverviewWideView *wideView() const { return m_wide; }
    OverviewCompactView *compactView() const { return m_compact; }
    OverviewDetailView *detailView() const { return m_detail; }

    // The reorder dialog of the compact layout's title bar.
    QCoro::Task<> showReorderDialog();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTitleBar();
    QWidget *buildLoadingView();
    QWidget *buildEmptyView();
    void onModelChanged(AccountOverviewModel::Aspects aspects);
    void watchWindow();
    void updateNarrow();
    void showBody();
    void refreshDetail(AccountOverviewModel::Aspects aspects);
    void updateTitleBar();

    bool m_showAppBar;
    bool m_isNarrow = false;
    AccountOverviewModel *m_model;
    QPointer<QWidget> m_window;
    QToolButton *m_reorder = nullptr;
    QToolButton *m_refresh = nullptr;
    LoadStateView *m_state;
    // The wide, compact or detail layout, whichever is shown with the accounts.
    QStackedWidget *m_body;
    OverviewWideView *m_wide = nullptr;
    OverviewCompactView *m_compact = nullptr;
    OverviewDetailView *m_detail = nullptr;
    // What changed while the wide or the compact layout was not shown; applied when it is.
    AccountOverviewModel::Aspects m_wideBehind;
    AccountOverviewModel::Aspects m_compactBehind;
};
