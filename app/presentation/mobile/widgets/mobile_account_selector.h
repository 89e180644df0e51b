#pragma once

#include "domain/entities/account.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class MobileAccountTab;
class MobileIconButton;

// The compact strip of account tabs, 44 high, with optional round buttons behind it: settings, the
// chart (when shown) and the diary. Without a visible count the tabs are 74 wide and scroll; with one,
// that many tabs share the width and the selected tab is kept in view. It only reports taps. The first
// `maxTabs` accounts have tabs, and the selected one after them when it is not among them; with more, a
// last tab "更多" lists every account (`AccountPicker`): a tab each for forty thousand accounts would hold
// the window for seconds.
//
//     auto *strip = new MobileAccountSelector({.accounts = accounts, .selectedAccountId = id,
//                                              .onSelect = [this](const Account &a) { select(a.id); },
//                                              .visibleCount = 4, .showActions = false});
class MobileAccountSelector : public QWidget
{
    Q_OBJECT
public:
    static constexpr qsizetype maxTabs = 30;

    struct Options
    {
        QList<Account> accounts{};
        std::optional<qint64> selectedAccountId{};
        std::function<void(const Account &account)> onSelect{};
        std::function<void()> onSettings{};
        std::function<void()> onDiary{};
        bool showChart = false;
        bool chartActive = false;
        std::function<void()> onChart{};
        QColor backgroundColor{};
        std::optional<int> visibleCount{};
        bool showActions = true;
    };

    explicit MobileAccountSelector(Options options, QWidget *parent = nullptr);

    // As a rebuild with another selection: restyles the tabs and keeps the selected one in view.
    void setSelectedAccountId(std::optional<qint64> id);

    // A name of more than five characters shows its first five, with nothing appended.
    static QString truncate(const QString &name);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildTabs();
    void openAllAccounts();
    void buildActions();
    int actionsWidth() const;
    void layOut();
    void placeTabs();
    void scrollTo(qreal offset);
    void scrollSelectedIntoView();
    int maxScroll() const;

    Options m_options;
    // The accounts that have a tab, in the tabs' order.
    QList<Account> m_tabbed;
    qreal m_tabWidth = 74;
    int m_offset = 0;
    QWidget *m_strip;
    QList<MobileAccountTab *> m_tabs;
    QList<MobileIconButton *> m_buttons;
};
