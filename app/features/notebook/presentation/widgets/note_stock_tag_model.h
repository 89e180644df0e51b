#pragma once

#include <QAbstractListModel>
#include <QStringList>

// A note's stock keys, as the reader's tags and the editor's chips show them, in order; the editor's
// model ends in one more row, where "+ 添加股票" stands (`AddRole` true), so that the button follows the
// last chip as the chips flow.
class NoteStockTagModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int AddRole = Qt::UserRole + 1;

    explicit NoteStockTagModel(bool withAddRow, QObject *parent = nullptr);

    // Replaces the keys: the same keys again change nothing.
    void setKeys(const QStringList &keys);
    const QStringList &keys() const { return m_keys; }
    // Appends the keys not held yet, in order.
    void addKeys(const QStringList &keys);
    void removeKey(int row);
    // The row of "+ 添加股票", or an invalid index without one.
    QModelIndex addIndex() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    bool m_withAddRow;
    QStringList m_keys;
};
