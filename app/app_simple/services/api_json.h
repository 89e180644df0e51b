#pragma once

#include <QJsonValue>
#include <QString>

// Small JSON helpers of the hand-written client.
class ApiJson
{
public:
    // The value as text: a text as it is, a whole number in decimal, another number in its
    // shortest form, true/false, "null" for null and missing, arrays and objects as compact JSON.
    static QString textForm(const QJsonValue &value);
};
