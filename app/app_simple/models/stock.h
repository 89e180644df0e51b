#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QString>

#include <expected>

// A stock held in an account.
struct Stock
{
    QString stockCode;
    QString stockName;

    // Both texts required; the reply's `id` must be an integer and is not kept.
    static std::expected<Stock, ReadError> fromJson(const QJsonObject &json);
};
