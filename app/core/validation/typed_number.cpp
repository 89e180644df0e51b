/*
 * Decides whether a typed text is a number its field takes, converts it, and words the complaint
 * when it is not. faultOf is the single gate: exact and value ask it before converting, whole goes
 * through exact, and problemOf turns its answer into a message. Apart from the constant pattern
 * and the number words, nothing is kept between calls.
 */
#include "core/validation/typed_number.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// A sign, then digits with an optional point and decimals, or a point and decimals. The decimals are
// counted apart, so that one too many gets a message of its own.
const QRegularExpression &typedNumberPattern()
{
    // Group 1 is the sign, group 2 the decimals after leading digits, group 3 those after a
    // leading point. "12." matches with an empty group 2, while a lone "." or "-" does not match.
    static const QRegularExpression pattern(QStringLiteral(R"(^(-?)(?:[0-9]+(?:\.([0-9]*))?|\.([0-9]+))$)"));
    return pattern;
}

QString chineseCount(int count)
{
    static const QStringList names{QStringLiteral("一"), QStringLiteral("两"), QStringLiteral("三"),
                                   QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};
    return count >= 1 && count <= names.size() ? names.at(count - 1) : QString::number(count);
}

} // namespace

std::optional<TypedNumber::Fault> TypedNumber::faultOf(const QString &text, int decimals, Sign sign)
{
    const QRegularExpressionMatch match = typedNumberPattern().match(text.trimmed());
    // Group 1 takes part in every match and is empty without a minus, so its content, not its
    // presence, tells a signed text.
    if (!match.hasMatch() || (sign == Sign::Unsigned && !match.capturedView(1).isEmpty()))
        return Fault::NotANumber;
    // Trailing zeros carry no precision: "1.500" has one decimal, "100.0" none.
    QStringView typedDecimals = match.capturedLength(2) > 0 ? match.capturedView(2) : match.capturedView(3);
    while (typedDecimals.endsWith(QLatin1Char('0')))
        typedDecimals.chop(1);
    // "0.1250" is down to "125" here: three decimals, which fit a limit of 3 but not of 2.
    if (typedDecimals.size() > decimals)
        return Fault::TooManyDecimals;
    return std::nullopt;
}

std::optional<ExactFraction> TypedNumber::exact(const QString &text, int decimals, Sign sign)
{
    if (faultOf(text, decimals, sign))
        return std::nullopt;
    return ExactFraction::fromText(text.trimmed());
}

std::optional<double> TypedNumber::value(const QString &text, int decimals, Sign sign)
{
    if (faultOf(text, decimals, sign))
        return std::nullopt;
    const double number = text.trimmed().toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<qint64> TypedNumber::whole(const QString &text)
{
    // With no decimals allowed, "100.0" passes and "100.5" is refused, so rounding never changes
    // the number typed.
    const std::optional<ExactFraction> number = exact(text, 0);
    return number ? number->rounded() : std::nullopt;
}

QString TypedNumber::tooManyDecimals(const QString &name, int decimals)
{
    if (decimals <= 0)
        return name + QStringLiteral("须为整数");
    return name + QStringLiteral("最多保留") + chineseCount(decimals) + QStringLiteral("位小数");
}

std::optional<QString> TypedNumber::problemOf(const QString &text, const QString &name, int decimals, Sign sign)
{
    // Blank must be caught before faultOf, which would call it NotANumber.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<Fault> fault = faultOf(text, decimals, sign);
    if (!fault)
        return std::nullopt;
    if (*fault == Fault::TooManyDecimals)
        return tooManyDecimals(name, decimals);
    return name + QStringLiteral("须为数字");
}
