#pragma once

#include "features/condition/data/datasources/condition_remote_data_source.h"

#include <QByteArray>
#include <QJsonObject>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// The conditions client: whole URLs below the journal server's base URL on a plain HTTP client of its own
// (no interceptors, no retry), with the login token read afresh for every request.
class ConditionRemoteDataSourceImpl : public ConditionRemoteDataSource
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout{15000};
    // The values one reply may hold (see ReplySizeLimit): four times a list of a thousand conditions
    // (9,000 items, 1,000 objects); a user has a few dozen. Its bytes are bounded as the journal's are,
    // which a server's long message may fill without harm.
    static constexpr qint64 maxReplyItems = 40000;
    static constexpr qint64 maxReplyObjects = 4000;

    // `baseUrl` is the journal server's origin followed by "/api-trade". A request that has not finished
    // after `timeout` fails as timed out.
    ConditionRemoteDataSourceImpl(std::shared_ptr<QNetworkAccessManager> client, QString baseUrl,
                                  std::chrono::milliseconds timeout = defaultTimeout);

    QCoro::Task<QList<TradeCondition>> getConditions() override;
    QCoro::Task<qint64> addCondition(QString conditionName, QStringList marketIndicators,
                                     QStringList stockIndicators) override;
    QCoro::Task<> updateCondition(qint64 id, QString conditionName, QStringList marketIndicators,
                                  QStringList stockIndicators) override;
    QCoro::Task<> deleteCondition(qint64 id) override;

private:
    struct Reply
    {
        int status = 0;
        // The body when it is the JSON text of an object.
        std::optional<QJsonObject> object;
        qsizetype bytes = 0;
    };

    // Sends the request and gives the status of the reply and its body read (a large one on a worker, see
    // ReplyReading); raises for a reply without a status or over the bounds.
    QCoro::Task<Reply> send(QByteArray method, QString path, std::optional<QByteArray> body);
    // The `data` of a reply with status 200 and `code` 200; raises the server's refusal otherwise.
    static QJsonValue dataOf(const Reply &reply);
    // Raises the refusal of an update or delete, with `fallback` when the server gives no message.
    static void checkChange(const Reply &reply, const QString &fallback);

    static QByteArray conditionBody(const QString &conditionName, const QStringList &marketIndicators,
                                    const QStringList &stockIndicators);

    std::shared_ptr<QNetworkAccessManager> m_client;
    QString m_baseUrl;
    std::chrono::milliseconds m_timeout;
};
