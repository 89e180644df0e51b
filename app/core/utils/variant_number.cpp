/*
 * Judges by the stored type id alone and converts nothing, so a bool or an invalid variant is
 * refused.
 */
#include "core/utils/variant_number.h"

#include <QVariant>

bool VariantNumber::is(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
