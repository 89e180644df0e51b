#pragma once

#include <QAbstractListModel>

#include <functional>

// A list model whose rows are worked out when a view asks for them: `count` rows, and for each the value of
// a role from `data`. A screen that paints its rows with a delegate keeps its own list and hands the view
// this model over it; the view asks only for the rows in view, so a list of tens of thousands costs what is
// on screen. Each row still says what it shows (DisplayRole), for the accessibility tools and the tests.
class ComputedListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using Data = std::function<QVariant(int row, int role)>;

    explicit ComputedListModel(QObject *parent = nullptr);

    // Replaces every row, in one reset.
    void reset(int count, Data data);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    int m_count = 0;
    Data m_data;
};
