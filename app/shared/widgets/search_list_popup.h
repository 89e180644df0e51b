#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;

// A pop-up list to choose one entry of a model from, with a search on the entries' text: a choice among
// many, where a menu or a drop-down as tall as its entries outgrows the screen and a button per entry costs
// what the entries cost. A view over the model, so tens of thousands of entries cost what the rows on
// screen cost. The arrow keys move through the list while the search keeps the keyboard; Enter chooses the
// current entry, a click the one clicked. It closes on a choice, on Escape, on a click outside and when
// its model is reset, and deletes itself.
class SearchListPopup : public QFrame
{
    Q_OBJECT
public:
    // The row of the model chosen.
    using Chosen = std::function<void(int row)>;

    struct Texts
    {
        // The popup's object name; its search, list and caption are named after it ("…Search", "…List",
        // "…Count").
        QString name;
        QString placeholder;
        // A line above the list ("共 40 个账户"), none when empty.
        QString caption;
    };

    // A popup for `anchor` over `model` (shown in `column`), which it does not take.
    SearchListPopup(QWidget *anchor, QAbstractItemModel *model, const Texts &texts, Chosen chosen,
                    int column = 0);

    // Shows it under its anchor, at least as wide as the anchor, with `current` (a row of the model, -1 for
    // none) current and in view, and the search taking the keyboard.
    void popUp(int current);

    QLineEdit *search() const { return m_search; }
    QListView *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filter(const QString &text);
    void choose(const QModelIndex &index);

    QWidget *m_anchor;
    QSortFilterProxyModel *m_filtered;
    QLineEdit *m_search;
    QListView *m_list;
    Chosen m_chosen;
};
