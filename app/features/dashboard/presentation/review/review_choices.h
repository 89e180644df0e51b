#pragma once

#include "shared/theme/app_theme.h"

#include <QColor>
#include <QString>
#include <QStringList>

// What the review dialog offers: the five market sentiments and the five plans for a stock, stored on
// the server as the very texts shown, each with its colour in the dialog.
class ReviewChoices
{
public:
    static const QStringList &sentiments();
    static const QStringList &suggestions();
    // The sentiment's colour; the grey of no choice for an empty or unknown text.
    static QColor sentimentColour(const QString &sentiment);
    // The plan's box; `None`'s for an empty or unknown text.
    static AppTheme::ReviewPlanTint suggestionTint(const QString &suggestion);
};
