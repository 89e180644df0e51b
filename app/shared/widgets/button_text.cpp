/*
 * Doubles each "&" in a copy of the text: "A&B" becomes "A&&B".
 */
#include "shared/widgets/button_text.h"

QString ButtonText::plain(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
