#pragma once

#include "shared/widgets/page_icons.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A card of numbered text rows of the condition editor ("大盘信号", "个股要求"): "新增一行" while it has
// fewer rows than its limit, a remove button on every row while it has more than one. Rows given at
// the start are all shown, even beyond the limit.
class ConditionRowsCard : public QWidget
{
    Q_OBJECT
public:
    ConditionRowsCard(const QString &title, PageIcons::Shape icon, int limit, const QString &hint,
                      const QStringList &texts, QWidget *parent = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    QLineEdit *row(int index) const { return m_rows.at(index).edit; }
    // The rows' texts trimmed, blank ones left out, in row order.
    QStringList texts() const;
    QPushButton *addButton() const { return m_add; }
    // The remove button of a row; null while the card has a single row.
    QPushButton *removeButton(int index) const;

    void addRow();
    void removeRow(int index);
    // While a save runs the rows cannot be typed in, added or removed.
    void setBusy(bool busy);

private:
    struct Row
    {
        QWidget *box;
        QLabel *number;
        QLineEdit *edit;
        QPushButton *remove;
    };

    void appendRow(const QString &text);
    void updateButtons();

    int m_limit;
    QString m_hint;
    bool m_busy = false;
    QList<Row> m_rows;
    QVBoxLayout *m_rowsLayout;
    QPushButton *m_add;
};
