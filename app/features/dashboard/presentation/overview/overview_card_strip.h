#pragma once

#include <QList>
#include <QWidget>

class AccountOverviewModel;
class OverviewAccountCard;
class QScrollBar;
class QToolButton;
class WidgetWindow;

// The upper half of the wide overview: the header "账户概览" with fold-all, the drag hint and
// "刷新", and below it the 200-high strip of account cards, scrolled sideways. With more than one
// account a card is moved by dragging its handle; the strip asks the model to move it on the drop.
// The server may list tens of thousands of accounts: the strip is as wide as all their cards, and a card
// is made only while its account is in view (`WidgetWindow`), so every account is reached and a step
// costs the cards on screen.
class OverviewCardStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int stripHeight = 200;
    static constexpr int cardGap = 12;

    explicit OverviewCardStrip(AccountOverviewModel *model, QWidget *parent = nullptr);

    // The strip's sideways position, which the scrubber moves too.
    QScrollBar *scrollBar() const;
    QWidget *viewport() const;
    // The cards made (those in view, and the one dragged), in the strip's order.
    QList<OverviewAccountCard *> cards() const;

    // The cards anew from the model's accounts.
    void rebuildCards();
    // Folds, the fold-all control and the refresh control from the model.
    void refreshFolds();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    // The account of a place in the strip: its own, except for the places a drag has passed over.
    int itemAt(int place) const;
    int widthAt(int place) const;
    QWidget *makeCard(int place, QWidget *parent);
    bool handleMouse(QObject *watched, QEvent *event);
    void beginDrag(int place);
    void dragTo(int x);
    void endDrag();

    AccountOverviewModel *m_model;
    QToolButton *m_foldAll = nullptr;
    QToolButton *m_refresh = nullptr;
    WidgetWindow *m_window;
    // While a card is dragged: where it started and where it is, and the card centres at the start.
    int m_dragFrom = -1;
    int m_dragAt = -1;
    QList<int> m_centres;
};
