#pragma once

#include "core/network/ordered_json_object.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// One editable trade of a trade import page: a card with the trade's type, its day and a "×" that
// removes it, around the inputs of its kind. The stock and the single-fund rows differ in their types,
// inputs, checks and what they send.
class TradeImportRow : public QFrame
{
    Q_OBJECT
public:
    // The types a row may take, in the order of its choice: the labels shown and the values kept.
    struct Types
    {
        QStringList labels;
        QList<int> values;
    };

    int type() const { return m_type; }
    // One of the values of the row's types; an unknown one shows the first label.
    void setType(int type);
    // "yyyy-MM-dd".
    QString date() const { return m_date; }

    // The ending of the message for the first rule the row breaks ("行成交价格必须大于 0"), none
    // when it may be sent.
    virtual std::optional<QString> problem() const = 0;
    // What is sent for the row.
    virtual OrderedJsonObject importItem() const = 0;

signals:
    // A value of the row changed.
    void changed();
    void removeRequested();
    // The user picked a day; it is the row's date now.
    void dayPicked(const QDate &day);

protected:
    // `objectName` names the card for its style sheet and for tests.
    TradeImportRow(const QString &objectName, Types types, int type, const QString &date, QWidget *parent);

    // The controls every row shows, for the row to place; they work already.
    QComboBox *typeChoice() const { return m_typeChoice; }
    QPushButton *dayButton() const { return m_day; }
    QPushButton *removeButton() const { return m_remove; }
    // Typing into any of `inputs` redraws the row's figures and tells the page.
    void redrawOnEdit(std::initializer_list<QLineEdit *> inputs);
    // The problem of a cash dividend whose amount reads `amountText`, with at most `decimals` decimals,
    // checked alike by both kinds of row.
    static std::optional<QString> dividendProblem(const QString &amountText, int decimals);

    // Shows the inputs of the row's type, then its figures.
    virtual void showType() = 0;
    // What the row works out from its inputs.
    virtual void showFigures() = 0;

private:
    QCoro::Task<> pickDate();

    Types m_types;
    int m_type;
    QString m_date;
    QComboBox *m_typeChoice;
    QPushButton *m_day;
    QPushButton *m_remove;
};
