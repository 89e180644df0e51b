/*
 * Keeps two fixed lists of labels and turns a label into its colour or box by its place in its
 * list. Each lookup pairs a list with a table in the same order, so a label added or moved in one
 * needs the same change in the other. Matching is on the exact text, so rewording a label leaves
 * reviews stored under the old one with the neutral look.
 */
#include "features/dashboard/presentation/review/review_choices.h"

const QStringList &ReviewChoices::sentiments()
{
    static const QStringList labels{QStringLiteral("0-25情绪冰点"), QStringLiteral("26-45情绪恐慌"),
                                    QStringLiteral("46-55情绪平稳"), QStringLiteral("56-75情绪贪婪"),
                                    QStringLiteral("76-100情绪沸点")};
    return labels;
}

const QStringList &ReviewChoices::suggestions()
{
    static const QStringList labels{QStringLiteral("继续持有"), QStringLiteral("加仓"), QStringLiteral("减仓"),
                                    QStringLiteral("卖出"), QStringLiteral("观望")};
    return labels;
}

QColor ReviewChoices::sentimentColour(const QString &sentiment)
{
    // The dialog's own scale, from the cold end to the hot one.
    static const AppTheme::ReviewHue hues[] = {AppTheme::ReviewHue::Green, AppTheme::ReviewHue::Blue,
                                               AppTheme::ReviewHue::Grey, AppTheme::ReviewHue::Orange,
                                               AppTheme::ReviewHue::Red};
    // "46-55情绪平稳" stands at place 2 and so gets Grey; indexOf gives -1 for a text outside the
    // list, which must not reach the table.
    const qsizetype place = sentiments().indexOf(sentiment);
    if (place < 0)
        return AppTheme::reviewPlan(AppTheme::ReviewPlan::None).text;
    return AppTheme::reviewHue(hues[place]);
}

AppTheme::ReviewPlanTint ReviewChoices::suggestionTint(const QString &suggestion)
{
    static const AppTheme::ReviewPlan plans[] = {AppTheme::ReviewPlan::Hold, AppTheme::ReviewPlan::Add,
                                                 AppTheme::ReviewPlan::Reduce, AppTheme::ReviewPlan::Sell,
                                                 AppTheme::ReviewPlan::Watch};
    const qsizetype place = suggestions().indexOf(suggestion);
    return AppTheme::reviewPlan(place < 0 ? AppTheme::ReviewPlan::None : plans[place]);
}
