#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;

// A pop-up list to choose one of many from, with a search by the rows' text: the project's picker for a
// choice among many (the accounts past the main screen's tabs, the buy dialog's conditions). A menu
// taller than the screen is laid out in columns across it and its later entries cannot be reached; this
// is a view over a model, so that forty thousand rows cost what the rows on screen cost, and every row is
// reached by scrolling, by the arrow and page keys or by the search. It closes on a choice, on Escape and
// on a click outside, and deletes itself.
class ListPicker : public QFrame
{
    Q_OBJECT
public:
    using Chosen = std::function<void(qint64 id)>;

    // The role under which the model gives each row's id; the display role is shown and searched.
    static constexpr int idRole = Qt::UserRole;

    struct Texts
    {
        // The picker's object name; its search, list and count are named after it ("…Search", "…List",
        // "…Count").
        QString name;
        QString placeholder;
        // The line above the list, "%1" standing for the number of rows: "共 %1 个账户".
        QString count;
    };

    // Opens under `anchor`, at least as wide as it, over `model` (which it takes), with `currentRow`
    // current (none for -1); `chosen` hears the id of the row clicked, or of the one current when Enter is
    // pressed.
    static ListPicker *open(QWidget *anchor, QAbstractItemModel *model, const Texts &texts, int currentRow,
                            Chosen chosen);

    QLineEdit *search() const { return m_search; }
    QListView *list() const { return m_list; }

protected:
    ListPicker(QWidget *anchor, QAbstractItemModel *model, const Texts &texts, int currentRow, Chosen chosen);
    // Places the picker under `anchor` within the screen, shows it and gives the search the keys.
    void popUp(QWidget *anchor);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(const QModelIndex &index);
    void filter(const QString &text);

    QSortFilterProxyModel *m_filtered;
    QLineEdit *m_search;
    QListView *m_list;
    Chosen m_chosen;
};
