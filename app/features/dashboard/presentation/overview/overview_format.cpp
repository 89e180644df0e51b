#include "features/dashboard/presentation/overview/overview_format.h"

#include <cmath>

const QString OverviewFormat::yuan = QStringLiteral("¥");

QString OverviewFormat::grouped(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    const qsizetype digitsStart = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype wholeEnd = text.indexOf(QLatin1Char('.'));
    if (wholeEnd < 0)
        wholeEnd = text.size();
    for (qsizetype at = wholeEnd - 3; at > digitsStart; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

QString OverviewFormat::tenThousands(double value)
{
    return yuan + QString::number(value / 10000, 'f', 2) + QStringLiteral("万");
}

QString OverviewFormat::pct(double value)
{
    return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', 2)
        + QLatin1Char('%');
}

QString OverviewFormat::money(double value, const QString &symbol)
{
    return symbol + grouped(value, 3);
}

QString OverviewFormat::cardMoney(const QString &symbol, double value)
{
    if (symbol == yuan && std::abs(value) >= 1'000'000)
        return tenThousands(value);
    return symbol + grouped(value, 2);
}

QString OverviewFormat::compactMoney(double value, const QString &symbol)
{
    if (symbol == yuan && std::abs(value) >= 10'000)
        return tenThousands(value);
    return money(value, symbol);
}

QString OverviewFormat::signMoney(double value)
{
    return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(std::abs(value), 'f', 0);
}

QString OverviewFormat::ratio(double value)
{
    return QString::number(value, 'f', 1) + QLatin1Char('%');
}

QString OverviewFormat::symbolOf(qint64 accountType)
{
    if (accountType == 4)
        return QStringLiteral("HK$");
    if (accountType == 5)
        return QStringLiteral("US$");
    return yuan;
}
