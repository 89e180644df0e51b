#pragma once

#include <QStyledItemDelegate>

#include <optional>

// Paints a condition's name as a chip of the condition list's row: filled in the accent colour with white
// text when it is the condition shown, white with a grey border otherwise. A chip shows the start of a
// long name with an ellipsis: a chip as wide as a pasted paragraph hid every other one, and measuring such
// names whole for thousands of chips held the window.
class ConditionChipDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The characters of a name a chip shows at most, before its ellipsis.
    static constexpr int nameCharacters = 20;
    // The room around each chip within its item: two chips side by side are twice as far apart. The
    // chip lies inside its item so that a view that shows the item to within a pixel shows the chip whole.
    static constexpr int gap = 4;

    explicit ConditionChipDelegate(QObject *parent = nullptr);

    void setSelectedId(std::optional<qint64> id) { m_selectedId = id; }
    // The height of every chip.
    static int chipHeight();
    // Where the chip lies within its item's rectangle.
    static QRect chipRect(const QRect &item);
    // The name as a chip shows it.
    static QString chipText(const QString &name);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::optional<qint64> m_selectedId;
};
