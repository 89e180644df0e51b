#pragma once

#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// A labelled input of the trade dialogs: the caption with an optional note beside it, the line
// edit with its hint, and the rule's message under it after the form was checked.
class TradeFormField : public QWidget
{
    Q_OBJECT
public:
    // The message to show under the field, or none when the text is acceptable.
    using Rule = std::function<std::optional<QString>(const QString &text)>;

    // Digits with an optional point and at most three decimals: prices and fees in currency units.
    static const QRegularExpression &decimalPattern();
    // Digits only: whole shares.
    static const QRegularExpression &digitsPattern();

    TradeFormField(const QString &label, const QString &hint, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    void setHint(const QString &hint);
    // Keystrokes that would leave the text outside `pattern` are dropped as they are typed.
    void setInputPattern(const QRegularExpression &pattern);
    // A short text beside the caption; hidden when empty.
    void setNote(const QString &note);

    void setRule(Rule rule) { m_rule = std::move(rule); }
    // Runs the rule and shows its message; true when the text passes.
    bool validate();
    // Takes the rule's message away (a form emptied for the next entry).
    void clearError();

private:
    QLabel *m_note;
    QLineEdit *m_edit;
    QLabel *m_error;
    Rule m_rule;
};
