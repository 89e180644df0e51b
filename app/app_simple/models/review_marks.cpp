/*
 * Separates the impulse mark from a stock's other buy indicators. showsImpulse and plainIndicators
 * compare against the same constant by exact text, so an indicator that merely contains it stays
 * among the plain ones.
 */
#include "app_simple/models/review_marks.h"

#include "core/utils/whole_characters.h"
#include "core/utils/json_values.h"

namespace {

constexpr qsizetype kShownCharacters = 5;

} // namespace

const QString ReviewMarks::impulseIndicator = QStringLiteral("冲动买入");

QString ReviewMarks::shortName(const QString &indicator)
{
    return WholeCharacters::first(indicator, kShownCharacters);
}

QMap<QString, bool> ReviewMarks::impulseFlags(const QList<QJsonObject> &positions)
{
    QMap<QString, bool> flags;
    for (const QJsonObject &position : positions) {
        const QString code = position.value(QStringLiteral("stockCode")).toString();
        // insert overwrites, so of two positions with the same stockCode the later one decides,
        // and positions without a code share the empty key.
        flags.insert(code, JsonValues::integer(position.value(QStringLiteral("impulseBuy"))) == 1);
    }
    return flags;
}

bool ReviewMarks::showsImpulse(const QStringList &indicators, bool flagged)
{
    return flagged || indicators.contains(impulseIndicator);
}

QStringList ReviewMarks::plainIndicators(const QStringList &indicators)
{
    QStringList plain;
    for (const QString &indicator : indicators) {
        if (indicator != impulseIndicator)
            plain.append(indicator);
    }
    return plain;
}
