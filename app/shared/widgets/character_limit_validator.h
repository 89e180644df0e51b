#pragma once

#include <QValidator>

class QLineEdit;

// A line edit's limit in characters as a person sees them, in place of QLineEdit::setMaxLength, which
// counts UTF-16 units and keeps half of a pasted emoji. Text that goes past the limit, typed, pasted or
// set, is cut between whole characters, and the caret stays within what is left.
class CharacterLimitValidator : public QValidator
{
    Q_OBJECT
public:
    // Limits `edit` to `characters`; the validator is the edit's.
    static void limit(QLineEdit *edit, qsizetype characters);

    State validate(QString &input, int &position) const override;

private:
    CharacterLimitValidator(qsizetype characters, QObject *parent);

    qsizetype m_characters;
};
