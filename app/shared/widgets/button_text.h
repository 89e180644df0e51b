#pragma once

#include <QString>

// A button's text that names a record of the user's or a server's (an account, a condition, a fund). A button
// reads "&" as the mark of its shortcut letter: "A&B" showed "AB" with B underlined, and took Alt+B. Such a
// text is handed over with each "&" doubled, which a button shows as one.
class ButtonText
{
public:
    static QString plain(const QString &text);
};
