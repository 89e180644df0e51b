#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// A labelled input of the trade dialogs: the caption with an optional note beside it, the line
// edit with its hint, and a message under it: the input check's at once while the text is not of the
// field's kind, the rule's after the form was checked. A change of the text takes the rule's message
// away, and so does a mending change of another field the rule reads (alsoReads), so no message stays
// after its fault was mended.
class TradeFormField : public QWidget
{
    Q_OBJECT
public:
    // The message to show under the field, or none when the text is acceptable.
    using Rule = std::function<std::optional<QString>(const QString &text)>;

    TradeFormField(const QString &label, const QString &hint, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    void setHint(const QString &hint);
    // What the field takes, checked at every change. Text of another kind stays as the user typed it,
    // with the check's message: a dropped keystroke would turn "1.5" into 15.
    void setInputCheck(Rule check);
    // A short text beside the caption; hidden when empty.
    void setNote(const QString &note);

    void setRule(Rule rule) { m_rule = std::move(rule); }
    // The rule reads `other` too: while the rule's message shows, a change there checks this field
    // again, which keeps the message only while the fault remains.
    void alsoReads(QLineEdit *other);
    // Runs the input check and then the rule and shows the message; true when the text passes both.
    bool validate();
    // Takes the rule's message away (a form emptied for the next entry).
    void clearError();

private:
    void showMessage(const std::optional<QString> &message);
    void recheckInput();

    QLabel *m_note;
    QLineEdit *m_edit;
    QLabel *m_error;
    Rule m_rule;
    Rule m_inputCheck;
    bool m_checked = false;
};
