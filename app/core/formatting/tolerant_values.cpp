/*
 * Converts loosely typed values without reporting failure: numeric variants are converted
 * directly, others are parsed from their text.
 */
#include "core/formatting/tolerant_values.h"

#include "core/utils/variant_number.h"

#include <cmath>
#include <limits>

qint64 TolerantValues::toInt(const QVariant &value)
{
    if (VariantNumber::is(value)) {
        // As a double the largest qint64 rounds up to 2^63, hence ">=" below: 2^63 itself would
        // overflow the cast.
        const double number = value.toDouble();
        // Beyond the range of whole numbers, or not a number at all, there is nothing to keep.
        if (!std::isfinite(number) || std::abs(number) >= double(std::numeric_limits<qint64>::max()))
            return 0;
        // Only floating-point values are truncated through the double; whole numbers are read
        // directly, since a double would turn 9007199254740993 into 9007199254740992.
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
            ? qint64(std::trunc(number))
            : value.toLongLong();
    }
    bool ok = false;
    const qint64 parsed = value.toString().toLongLong(&ok);
    return ok ? parsed : 0;
}

double TolerantValues::toDouble(const QVariant &value)
{
    if (VariantNumber::is(value))
        return value.toDouble();
    bool ok = false;
    const double parsed = value.toString().toDouble(&ok);
    return ok ? parsed : 0;
}

QString TolerantValues::formatDayKey(qint64 dayKey)
{
    const QString digits = QString::number(dayKey);
    if (digits.size() != 8)
        return digits;
    // 20240131 is cut into "2024", "01" and "31".
    return digits.left(4) + QLatin1Char('-') + digits.mid(4, 2) + QLatin1Char('-') + digits.right(2);
}
