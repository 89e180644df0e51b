#pragma once

#include "shared/widgets/left_out_note.h"
#include "shared/widgets/page_icons.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A card of numbered text rows of the condition editor ("大盘信号", "个股要求"): "新增一行" while it has
// fewer texts than its limit, a remove button on every row while it has more than one. Texts given at
// the start are all kept, even beyond the limit, but rows are made for the first `maxRows` only: a
// condition the server sent may hold tens of thousands, and a row of edit widgets each held the window
// for minutes. The others wait, untouched, behind a line saying how many there are; a row removed makes
// room for the first of them, and a save sends them after the rows.
class ConditionRowsCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxRows = int(LeftOutNote::maxItems);

    ConditionRowsCard(const QString &title, PageIcons::Shape icon, int limit, const QString &hint,
                      const QStringList &texts, QWidget *parent = nullptr);

    // The rows shown; textCount() counts the texts kept behind them too.
    int rowCount() const { return int(m_rows.size()); }
    int textCount() const { return int(m_rows.size() + m_kept.size()); }
    QLineEdit *row(int index) const { return m_rows.at(index).edit; }
    // The texts trimmed, blank ones left out: the rows' in row order, then those kept behind them.
    QStringList texts() const;
    QPushButton *addButton() const { return m_add; }
    // The remove button of a row; null while the card has a single text.
    QPushButton *removeButton(int index) const;

    void addRow();
    void removeRow(int index);
    // While a save runs the rows cannot be typed in, added or removed.
    void setBusy(bool busy);

protected:
    void paintEvent(QPaintEvent *event) override;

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
    // The texts' noun in the note, "条大盘信号".
    QString m_what;
    bool m_busy = false;
    QList<Row> m_rows;
    // The texts beyond the rows, in their order.
    QStringList m_kept;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_keptNote;
    QPushButton *m_add;
};
