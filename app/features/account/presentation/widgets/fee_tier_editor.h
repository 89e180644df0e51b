#pragma once

#include "features/account/data/fee_tier_text.h"

#include <QList>
#include <QWidget>

class AccountTextField;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The tier rows of a fund account's redemption fee or back-end fee: a heading with "添加阶梯", a
// note, one line per row with the period, the rate and a remove button, or a grey box when there
// are none. The rows keep the order in which they were read or added.
class FeeTierEditor : public QWidget
{
    Q_OBJECT
public:
    explicit FeeTierEditor(FeeTierText::Kind kind, QWidget *parent = nullptr);

    void setRows(const QList<FeeTierRow> &rows);
    QList<FeeTierRow> rows() const;
    // Shows each row's messages, as "保存" does.
    void showChecks();

    QPushButton *addButton() const { return m_add; }

signals:
    // A row was typed in, added or removed.
    void rowsChanged();

private:
    struct Row
    {
        QWidget *line;
        AccountTextField *period;
        AccountTextField *rate;
    };

    void appendRow(const FeeTierRow &row);
    void removeRow(QWidget *line);
    void updateEmptyBox();

    FeeTierText::Kind m_kind;
    QPushButton *m_add;
    QVBoxLayout *m_rowLayout;
    QLabel *m_empty;
    QList<Row> m_rows;
};
