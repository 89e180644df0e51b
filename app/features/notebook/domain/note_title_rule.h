#pragma once

#include <QString>

// The title a note gets when its title field is left blank: the body's first sentence (up to the
// first "。", "！", "？" or line break), at most 20 characters; a longer one is cut to 20 and ends in
// "…". The cut never splits a character made of two UTF-16 units.
class NoteTitleRule
{
public:
    static constexpr qsizetype maxLength = 20;

    static QString titleFromBody(const QString &bodyText);
};
