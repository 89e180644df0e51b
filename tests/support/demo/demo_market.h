#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class DemoStore;

// The securities the demo knows: listed stocks and exchange-traded funds of the A-share, Hong Kong and US
// markets, and off-exchange funds, with their latest and previous prices (yuan, Hong Kong or US dollars),
// the funds' top holdings, and daily k-line rows. Rows of the data set are served as they are; a security
// without any gets a made-up history that ends at its latest price.
class DemoMarket
{
public:
    explicit DemoMarket(const DemoStore &store);

    bool load(QString *error);

    // A stock, exchange-traded fund or off-exchange fund by its code, with or without an exchange prefix.
    std::optional<QJsonObject> security(const QString &code) const;
    // Search hits whose code or name contains the text, for an account of the given type.
    QJsonArray searchStocks(const QString &text, int accountType) const;
    QJsonArray searchFunds(const QString &text) const;
    QJsonArray portfolio(const QString &fundCode) const;
    // The latest `limit` daily rows, oldest first (all when limit <= 0); none for an unknown code.
    QJsonArray klineRows(const QString &code, int limit) const;
    // The rows the k-line charts are served: klineRows with a made-up history of about three years in
    // front, leading up to the first real row, so that a chart has years to zoom out to.
    QJsonArray chartRows(const QString &code, int limit) const;
    // The net value row of a fund on the day, or on the last trading day before it; none after the last
    // row or before the first. Day 0 asks for the latest.
    std::optional<QJsonObject> navRow(const QString &fundCode, int dayKey) const;

    static QString withoutExchangePrefix(const QString &code);

private:
    QJsonArray madeUpRows(const QJsonObject &security) const;

    const DemoStore &m_store;
    QJsonArray m_stocks;
    QJsonArray m_funds;
    QJsonObject m_portfolios;
};
