#pragma once

#include "shared/theme/app_theme.h"

#include <QColor>
#include <QString>

// How the review tab colours what the dialog stored: the sentiment by the first of "沸点", "贪婪", "平稳",
// "恐慌", "冰点" that its text holds (blue-grey for none), and a plan green when it buys or adds, red
// when it sells or reduces, blue-grey otherwise.
class ReviewTones
{
public:
    static AppTheme::ReviewHue sentimentHue(const QString &sentiment);
    static QColor suggestionColour(const QString &suggestion);
};
