#pragma once

#include "features/dashboard/presentation/overview/account_overview.h"

#include <QWidget>

class QVariantAnimation;
class QVBoxLayout;

// One account's card in the wide overview's strip: 400 wide with all its figures when open, 130
// wide with three of them when folded; the width follows a fold over 300 ms. Its head line holds the
// fold control and, when the card can be moved, the drag handle that the strip listens to.
class OverviewAccountCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int openWidth = 400;
    static constexpr int foldedWidth = 130;

    OverviewAccountCard(const AccountOverview &item, bool collapsed, bool draggable, QWidget *parent = nullptr);

    qint64 accountId() const { return m_item.accountId; }
    bool isCollapsed() const { return m_collapsed; }
    // Folds or opens the card, the width following over 300 ms when `animated`.
    void setCollapsed(bool collapsed, bool animated);
    // Lifted while dragged.
    void setLifted(bool lifted);
    QWidget *dragHandle() const { return m_handle; }

signals:
    void foldClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QWidget *buildHead();
    QWidget *buildFoldedBody();
    QWidget *buildOpenBody();

    AccountOverview m_item;
    bool m_collapsed;
    bool m_draggable;
    QWidget *m_content = nullptr;
    QWidget *m_handle = nullptr;
    QVBoxLayout *m_layout;
    QVariantAnimation *m_widthAnimation;
};
