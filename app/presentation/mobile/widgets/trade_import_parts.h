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
    // The date picker for a row's day ("yyyy-MM-dd", today when it is not a day), from 1 January
    // 2000 to today; it opens at the day brought into that range, since a recognised day may lie
    // outside it. None when cancelled.
    static QCoro::Task<std::optional<QDate>> pickDay(QWidget *context, const QString &day);

    // The trimmed text as a decimal number; 0 when it is empty or not a finite number.
    static double numberOf(const QLineEdit *input);
    // Wholly four digits, "-", two digits, "-", two digits.
    static bool isDayText(const QString &text);
    // The record's member when it is a JSON number; 0 for text, null or a missing member.
    static double jsonNumber(const QJsonObject &record, const QString &key);
    // " 行" and the message of the first of `fields` the journal cannot record, for a row's problem.
    static std::optional<QString> rowRangeError(std::initializer_list<MoneyInput::Field> fields);
    // A recognised number into an input: with `decimals` places when greater than 0, else nothing.
    static QString filled(double value, int decimals);
};
