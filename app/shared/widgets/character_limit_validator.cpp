/*
 * Enforces the limit by cutting the text inside validate() and still answering Acceptable, so an
 * edit that goes too far is shortened rather than refused.
 */
#include "shared/widgets/character_limit_validator.h"

#include "core/utils/whole_characters.h"

#include <QLineEdit>

#include <algorithm>

CharacterLimitValidator::CharacterLimitValidator(qsizetype characters, QObject *parent)
    : QValidator(parent),
      m_characters(characters)
{
}

void CharacterLimitValidator::limit(QLineEdit *edit, qsizetype characters)
{
    edit->setValidator(new CharacterLimitValidator(characters, edit));
}

QValidator::State CharacterLimitValidator::validate(QString &input, int &position) const
{
    const qsizetype end = WholeCharacters::endOf(input, m_characters);
    if (end < input.size()) {
        input.truncate(end);
        // Both are UTF-16 offsets, so they compare directly: a caret at 12 with the text cut at 10
        // moves to 10.
        position = std::min(position, int(end));
    }
    return Acceptable;
}
