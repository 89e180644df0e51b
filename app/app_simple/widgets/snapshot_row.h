#pragma once

#include <QString>

#include <optional>

struct StockSearchResult;

// One held stock of the position snapshot dialog, as the user entered it. Amounts are yuan as typed;
// the quote price is the latest price the server gave for the code.
struct SnapshotRow
{
    QString stockCode;
    QString stockName;
    std::optional<double> quotePrice;
    // What the row's stock field shows: "name (code)", or whichever of the two there is.
    QString displayText;
    QString quantityText;
    QString costText;

    static SnapshotRow make(const QString &stockCode = {}, const QString &stockName = {},
                            const QString &quantity = {}, const QString &cost = {});
    static QString displayTextOf(const QString &stockName, const QString &stockCode);

    void setStock(const StockSearchResult &hit);
    // Nothing chosen and nothing typed: a row added and left alone.
    bool isBlank() const;

    bool operator==(const SnapshotRow &) const = default;
};
