#pragma once

#include <QWidget>

class AccountOverviewModel;
class OverviewDateColumn;
class OverviewDayGrid;
class QLabel;
class QScrollBar;
class QStackedWidget;

// The table "逐日交易明细": a title bar that folds the whole table, and below it, while open, the fixed
// date column kept level with the day lines of the scrolled column groups, or a note when there is no
// day at all.
class OverviewDayTable : public QWidget
{
    Q_OBJECT
public:
    explicit OverviewDayTable(AccountOverviewModel *model, QWidget *parent = nullptr);

    OverviewDayGrid *grid() const { return m_grid; }
    OverviewDateColumn *dateColumn() const { return m_dateColumn; }
    QWidget *titleBar() const { return m_titleBar; }
    // The two vertical positions, each following the other, and the groups' sideways position.
    QScrollBar *rowsScrollBar() const;
    QScrollBar *dateScrollBar() const;
    QScrollBar *horizontalScrollBar() const;
    // Whether the groups are shown (the table open with at least one day).
    bool showsGrid() const;

    // The days anew from the model's accounts.
    void rebuild();
    // Table fold, column folds and confirmations from the model.
    void refreshFolds();
    void refreshConfirmations();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildTitleBar();
    void updateTitle();

    AccountOverviewModel *m_model;
    QWidget *m_titleBar = nullptr;
    QLabel *m_dayCount = nullptr;
    QLabel *m_arrow = nullptr;
    QStackedWidget *m_body;
    QLabel *m_noDays;
    OverviewDateColumn *m_dateColumn;
    OverviewDayGrid *m_grid;
};
