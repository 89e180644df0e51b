#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QString>

#include <expected>

// A stock or fund search hit, or a stock that a screen presets.
struct StockSearchResult
{
    qint64 id = 0;
    QString stockCode;
    QString stockName;
    QString stockNameCn;

    // Also requires `stockSymbol` (text) and `marketType` (integer), and `industry` to be a text
    // or null; those are not kept.
    static std::expected<StockSearchResult, ReadError> fromJson(const QJsonObject &json);

    // The Chinese name, else the name (both trimmed), else the code.
    QString displayName() const;
    // "displayName (code)", as the trade and snapshot dialogs list hits.
    QString toString() const;
};
