#pragma once

#include "shared/widgets/left_out_note.h"

#include <QList>
#include <QWidget>

class AccountOverviewModel;
class OverviewAccountCard;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QScrollBar;
class QToolButton;

// The upper half of the wide overview: the header "账户概览" with fold-all, the drag hint and
// "刷新", and below it the 200-high strip of account cards, scrolled sideways. With more than one
// account a card is moved by dragging its handle; the strip asks the model to move it on the drop.
// The server may list tens of thousands of accounts: cards are made for the first maxCards, and a line
// after them says how many more there are (the day table below has a column group for every one).
class OverviewCardStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int stripHeight = 200;
    static constexpr qsizetype maxCards = LeftOutNote::maxItems;

    explicit OverviewCardStrip(AccountOverviewModel *model, QWidget *parent = nullptr);

    // The strip's sideways position, which the scrubber moves too.
    QScrollBar *scrollBar() const;
    QWidget *viewport() const;
    QList<OverviewAccountCard *> cards() const { return m_cards; }

    // The cards anew from the model's accounts.
    void rebuildCards();
    // Folds, the fold-all control and the refresh control from the model.
    void refreshFolds();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    void fitRow();
    int cardOfHandle(const QObject *handle) const;
    void beginDrag(int card);
    void dragTo(int x);
    void endDrag();

    AccountOverviewModel *m_model;
    QToolButton *m_foldAll = nullptr;
    QToolButton *m_refresh = nullptr;
    QScrollArea *m_scrollArea;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    QList<OverviewAccountCard *> m_cards;
    QLabel *m_leftOut = nullptr;
    // While a card is dragged: where it started and where it is, and the card centres at the start.
    int m_dragFrom = -1;
    int m_dragAt = -1;
    QList<int> m_centres;
};
