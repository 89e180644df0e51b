#include "core/formatting/money_text.h"

#include "core/utils/money_units.h"

#include <cmath>

namespace {

// Beyond this many units an amount has no whole number of thousandths in 64 bits.
constexpr double largestUnits = 9e15;

QString grouped(quint64 whole)
{
    QString digits = QString::number(whole);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

QString ungroupedUnits(quint64 whole)
{
    return QString::number(whole);
}

// "-" before a loss, then `symbol`, the whole units as `whole` writes them, a point and three decimals.
QString thousandthsWritten(qint64 thousandths, const QString &symbol, QString (*whole)(quint64))
{
    // Unsigned, so that the most negative value has a magnitude too.
    const quint64 magnitude = thousandths < 0 ? 0 - static_cast<quint64>(thousandths)
                                              : static_cast<quint64>(thousandths);
    const QString fraction = QString::number(magnitude % 1000).rightJustified(3, QLatin1Char('0'));
    const QString text = symbol + whole(magnitude / 1000) + QLatin1Char('.') + fraction;
    return thousandths < 0 ? QLatin1Char('-') + text : text;
}

} // namespace

QString MoneyText::fromThousandths(qint64 thousandths)
{
    return thousandthsWritten(thousandths, QStringLiteral("¥"), grouped);
}

QString MoneyText::plainFromThousandths(qint64 thousandths)
{
    return thousandthsWritten(thousandths, QString(), ungroupedUnits);
}

QString MoneyText::fromUnits(double amount)
{
    const std::optional<qint64> thousandths = MoneyUnits::toThousandths(amount);
    if (!thousandths || std::abs(amount) > largestUnits)
        return QStringLiteral("-");
    return fromThousandths(*thousandths);
}
