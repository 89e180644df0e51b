#pragma once

#include "data/models/trade_condition.h"

#include <QList>
#include <QWidget>

#include <optional>

class ConditionChipDelegate;
class ConditionListModel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;

// The condition list's row of name chips, one per condition in the server's order, scrolling sideways,
// with a search by name beside it. A view over a model that paints the chips in view: a user's list
// reaches hundreds of conditions and a server may send thousands, every one of them reached by scrolling,
// by the keys (the arrows, Home, End) or by the search, whose Enter chooses the first found.
class ConditionChipStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ConditionChipStrip(QWidget *parent = nullptr);

    // Replaces the chips; the search stays as typed unless it hides the condition shown.
    void setConditions(const QList<TradeCondition> &conditions, qint64 shownId);
    // Marks the condition shown and scrolls its chip into view.
    void setShown(qint64 id);

    QListView *view() const { return m_view; }
    QLineEdit *search() const { return m_search; }
    // The names of the chips the search leaves, as they read.
    QStringList chipTexts() const;

signals:
    // The user chose a chip: clicked it, moved to it with a key, or pressed Enter in the search.
    void chosen(qint64 id);

private:
    void filter(const QString &text);
    void onCurrentChanged(const QModelIndex &current);
    void makeCurrent(qint64 id);

    ConditionListModel *m_model;
    QSortFilterProxyModel *m_filtered;
    ConditionChipDelegate *m_delegate;
    QListView *m_view;
    QLineEdit *m_search;
    std::optional<qint64> m_shownId;
    // While the program moves the current chip (a filter, a reload), the move is no choice of the user's.
    bool m_quiet = false;
};
