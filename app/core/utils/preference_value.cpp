/*
 * Converts a loosely typed stored QVariant into a flag, whole number, finite number or text,
 * choosing the conversion by the type the variant holds. The four conversions return nullopt for a
 * value that does not fit, so the caller can tell a misfit from a real false, 0 or empty text.
 * Text meant as a number goes through parseDouble, and whatever must become whole from a double
 * also passes wholeNumber. Nothing is kept between calls. The length count stands apart: it gives
 * a size for every type and never refuses.
 */
#include "core/utils/preference_value.h"

#include "core/utils/variant_number.h"

#include <QDataStream>
#include <QIODevice>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

std::optional<double> finiteNumber(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// The C locale keeps the decimal point a dot whatever the system's language. Text such as "inf"
// parses successfully, so the result still has to pass finiteNumber.
std::optional<double> parseDouble(const QString &text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return finiteNumber(number);
}

std::optional<qint64> wholeNumber(double number)
{
    // 2^63 itself is out of range; every double below it converts exactly.
    constexpr double limit = 9223372036854775808.0;
    // The range is checked before the cast because converting an out-of-range double to an integer
    // is undefined. -2^63 itself passes, as qint64 can hold it.
    if (!std::isfinite(number) || std::trunc(number) != number || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

} // namespace

std::optional<bool> PreferenceValue::toBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (VariantNumber::is(value))
        return value.toDouble() != 0.0;
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Text is stricter than a number here: a stored number 2 reads as true, the text "2" as none.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<qint64> PreferenceValue::toInt64(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
        return static_cast<qint64>(value.toUInt());
    case QMetaType::ULongLong:
        // Past 2^63 - 1 the cast would turn the value negative.
        if (value.toULongLong() > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return wholeNumber(value.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        // Integer parsing comes first because a double is exact only up to 2^53:
        // "9007199254740993" would lose its last digit. Only text that fails here is tried as a
        // decimal, so "12.0" gives 12 and "12.5" none.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
        const auto decimal = parseDouble(value.toString());
        return decimal ? wholeNumber(*decimal) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> PreferenceValue::toDouble(const QVariant &value)
{
    if (VariantNumber::is(value))
        return finiteNumber(value.toDouble());
    if (value.typeId() == QMetaType::QString)
        return parseDouble(value.toString());
    return std::nullopt;
}

std::optional<QString> PreferenceValue::toText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char(','));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // The fewest digits that read back as the same double: 0.1 becomes "0.1", not a long
        // expansion.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

qsizetype PreferenceValue::length(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().size();
    case QMetaType::QByteArray:
        return value.toByteArray().size();
    // Separators are not counted: the list "ab", "c" weighs 3, though toText gives the four
    // characters "ab,c".
    case QMetaType::QStringList: {
        qsizetype total = 0;
        for (const QString &item : value.toStringList())
            total += item.size();
        return total;
    }
    default: {
        // Any other type the file can hold (written as "@Variant(...)") weighs what it takes serialised.
        QByteArray serialised;
        QDataStream stream(&serialised, QIODevice::WriteOnly);
        stream << value;
        return serialised.size();
    }
    }
}
