#pragma once

#include "core/errors/failure.h"
#include "features/dashboard/presentation/common/dashboard_account_facts.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class LoadStateView;
class QLabel;
class QStackedWidget;
class QTabBar;

// The selected account's tabs: a tab bar over one page per tab. A fund account has five tabs, every
// other account six. Pages are made when their tab is first opened and belong to one account: another
// account, a change of layout, or a change of the facts a page was made with replaces them. The open
// tab stays open while the number of tabs stays the same. With no account the tabs of a stock account
// stand over the text "没有数据，请先添加数据", or over the error of an account list that failed to load.
class AccountTabView : public QWidget
{
    Q_OBJECT
public:
    explicit AccountTabView(QWidget *parent = nullptr);

    static QStringList tabTitles(bool isFund);

    void setAccount(const DashboardAccountFacts &facts);
    // While no account is shown, the failure of the account list with a "重试" that runs `retry`
    // stands in place of the no-accounts text; none takes it away.
    void setListFailure(const std::optional<Failure> &failure, std::function<void()> retry = {});
    // In the compact layout every page can be pulled to refresh.
    void setCompact(bool compact);

    int currentIndex() const;
    void setCurrentIndex(int index);
    QStringList titles() const;
    // The page of a tab, when it has been made.
    QWidget *page(int index) const;

    // Reloads the list behind a tab for the account; nothing without an account or for a tab it lacks.
    void refreshTab(int index);

signals:
    // A pull asks for the account's figures again.
    void statisticsReloadRequested();

private:
    void rebuildTabs(const QStringList &titles);
    void dropPages();
    void showTab(int index);
    // The no-accounts text, or the error of the account list that failed to load.
    void showNoAccount();
    QWidget *createPage(int index);
    template<typename Page>
    Page *holdingsPage() const;
    QWidget *wrap(QWidget *page, int index);
    QString pageKey(int index) const;
    QCoro::Task<> pullRefresh(int index);

    DashboardAccountFacts m_facts;
    bool m_compact = false;
    QTabBar *m_tabBar;
    LoadStateView *m_body;
    QStackedWidget *m_pages;
    QLabel *m_empty;
    std::optional<Failure> m_listFailure;
    QList<QPointer<QWidget>> m_made;
    QStringList m_keys;
};
