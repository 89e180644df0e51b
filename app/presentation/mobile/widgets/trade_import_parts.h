#pragma once

#include "core/validation/money_input.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QJsonObject;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces of an editable trade row that the stock and single-fund import pages share, and the
// readings of their inputs and of a recognised record.
class TradeImportParts
{
public:
    // A control with its label above it, as one dense field.
    static QWidget *labelled(const QString &label, QWidget *control);
    // A decimal input, named for tests.
    static QLineEdit *decimalInput(const QString &objectName);
    static QComboBox *typeChoice(const QStringList &labels);
    static QPushButton *dayButton();
    static QPushButton *removeButton();
    // The date picker for a row's day ("yyyy-MM-dd", today when it is not a day), from TradeDayRange's
    // first day to today; it opens at the day brought into that range, since a recognised day may lie
    // outside it. None when cancelled.
    static QCoro::Task<std::optional<QDate>> pickDay(QWidget *context, const QString &day);

    // The text as every typed number is read, with at most `decimals` decimals; 0 when it is empty or
    // no number of the field (typedProblem() says which).
    static double numberOf(const QString &text, int decimals);
    // " 行" and the message of the field named `name` when its text is no number of the field ("1e3",
    // a decimal too many); none for a number or an empty text.
    static std::optional<QString> typedProblem(const QString &text, const QString &name, int decimals);
    // Wholly four digits, "-", two digits, "-", two digits.
    static bool isDayText(const QString &text);
    // " 行" and the message of the first of `fields` the journal cannot record, for a row's problem.
    static std::optional<QString> rowRangeError(std::initializer_list<MoneyInput::Field> fields);
    // The record's member into an input when it is a JSON number greater than 0 (a text, null or a
    // missing member leaves it empty), with `decimals` places as FilledFigure writes them.
    static QString filled(const QJsonObject &record, const QString &key, int decimals);
    // The same for a count of shares, which is never rounded: a fraction shows for the user to mend.
    static QString filledCount(const QJsonObject &record, const QString &key);
};
