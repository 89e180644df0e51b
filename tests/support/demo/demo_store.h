#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// The demo data set in memory: one user, four accounts (A shares, margin, Hong Kong, funds) with
// their positions, trades and daily k-line rows, and the remote configuration document.
// Loaded from the JSON files under :/demo; figures that follow from others (market value,
// total asset, statistics) are worked out on each read so recorded changes show everywhere.
class DemoStore
{
public:
    // Reads every file; false with a reason when one is missing or not the JSON expected.
    bool load(QString *error);

    QJsonObject config() const;
    // Adds to the remote configuration document what is known only once the server listens.
    void setConfigValue(const QString &key, const QJsonValue &value);
    QJsonObject user() const;
    bool checkPassword(const QString &phone, const QString &password) const;
    bool checkSmsCode(const QString &phone, const QString &code) const;

    QJsonArray accounts() const;
    std::optional<QJsonObject> account(qint64 accountId) const;
    // Positions of the account, money in thousandths as the server sends them.
    QJsonArray positions(qint64 accountId) const;
    // Trades of the account, newest first.
    QJsonArray trades(qint64 accountId) const;
    // Header figures of the account in yuan and percent; an empty object for no such account.
    QJsonObject accountStatistics(qint64 accountId) const;
    // The latest `limit` daily rows of the code, oldest first; all rows when limit <= 0.
    QJsonArray klineRows(const QString &stockCode, int limit) const;
    std::optional<QJsonObject> position(qint64 positionId) const;

    // Told the account's id after each write below (the push channel announces it).
    void setOnAccountChanged(std::function<void(qint64 accountId)> changed);

    // Writes of the demo session; what follows from them is worked out again on the next read.
    void addAccount(const QJsonObject &account);
    void replaceAccount(const QJsonObject &account);
    // The account with its positions and trades.
    void removeAccount(qint64 accountId);
    void replacePositions(qint64 accountId, const QJsonArray &positions);
    void replaceTrades(qint64 accountId, const QJsonArray &trades);
    // Fills the account up to `count` positions with made-up holdings modelled on its own first one, to
    // try the screens with a long list.
    void padPositions(qint64 accountId, int count);
    // Fills the account up to `count` trades with made-up ones modelled on its own newest, a day apart
    // going back, to try the screens with a long history.
    void padTrades(qint64 accountId, int count);
    // How many notes the notebook serves at least: its own, then made-up ones modelled on them, to try
    // the notebook with a long list.
    void padNotes(int count) { m_notePadding = count; }
    int notePadding() const { return m_notePadding; }

private:
    QJsonObject withDerivedFigures(QJsonObject account) const;
    void changed(qint64 accountId) const;

    QJsonObject m_config;
    QJsonObject m_user;
    QJsonArray m_accounts;
    QJsonArray m_positions;
    int m_notePadding = 0;
    QJsonArray m_trades;
    QJsonObject m_kline;
    std::function<void(qint64)> m_onAccountChanged;
};
