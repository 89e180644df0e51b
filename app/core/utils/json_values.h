#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Reading JSON values the way the wire means them.
class JsonValues
{
public:
    // A JSON number without a fraction that fits 64 bits; anything else (text, fraction, bool) is none.
    // The parser keeps such numbers exact, so ids above 2^53 survive.
    static std::optional<qint64> integer(const QJsonValue &value);
    // A JSON number's whole part (a fraction dropped) when it fits 64 bits, whole numbers read exactly (ids
    // above 2^53 included); anything else (text, bool, a number beyond 64 bits) is none.
    static std::optional<qint64> whole(const QJsonValue &value);

    // An optional text member: missing and null both read as none. False, with `into` left as it was,
    // when the value is there but not a text.
    static bool optionalText(const QJsonValue &value, std::optional<QString> &into);

    // The value written as text: a string as it is, a whole number in decimal, another number in its
    // shortest form, true/false, "null" for null and missing, and arrays or objects as compact JSON.
    static QString textForm(const QJsonValue &value);
};
