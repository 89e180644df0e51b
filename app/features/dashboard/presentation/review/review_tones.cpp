/*
 * Picks colours by looking for known words anywhere inside a text, so a longer phrase still
 * matches.
 */
#include "features/dashboard/presentation/review/review_tones.h"

#include <QList>

#include <utility>

AppTheme::ReviewHue ReviewTones::sentimentHue(const QString &sentiment)
{
    using Hue = AppTheme::ReviewHue;
    // Order decides when several words occur: a text with both "贪婪" and "恐慌" comes out orange.
    static const QList<std::pair<QString, Hue>> words{
        {QStringLiteral("沸点"), Hue::Red},  {QStringLiteral("贪婪"), Hue::Orange}, {QStringLiteral("平稳"), Hue::Blue},
        {QStringLiteral("恐慌"), Hue::Grey}, {QStringLiteral("冰点"), Hue::Green}};
    for (const auto &[word, hue] : words) {
        if (sentiment.contains(word))
            return hue;
    }
    return Hue::BlueGrey;
}

QColor ReviewTones::suggestionColour(const QString &suggestion)
{
    // Buying is tested first, so a text holding both "加" and "减" takes the buying colour.
    if (suggestion.contains(u'买') || suggestion.contains(u'加'))
        return AppTheme::fall();
    if (suggestion.contains(u'卖') || suggestion.contains(u'减'))
        return AppTheme::rise();
    return AppTheme::reviewHue(AppTheme::ReviewHue::BlueGrey);
}
