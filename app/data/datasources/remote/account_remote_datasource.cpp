/*
 * Builds the requests for listing, creating, editing, deleting and batch updating accounts, and
 * reads the accounts that come back. All replies with accounts go through readAccount, so a change
 * there reaches the list, the single results and the batch alike. No client is held: the
 * constructor sets up the shared one, and each operation asks for the current instance when it
 * runs.
 */
#include "data/datasources/remote/account_remote_datasource.h"

#include "core/network/shared_http_client.h"
#include "data/models/account_model.h"
#include "data/models/model_payload.h"
#include "data/models/payload_readers.h"

#include <QJsonArray>

namespace {

// Create, edit and delete share this path; the HTTP method tells them apart.
const QString editPath = QStringLiteral("/account/edit");

// The JSON is read into the model first and only then made an entity, so callers never see the
// model. List payloads and single ones take this same function.
Account readAccount(const QJsonObject &json)
{
    return AccountModel::fromJson(json).toEntity();
}

} // namespace

AccountRemoteDatasource::AccountRemoteDatasource()
{
    // Done on construction, so that setup has been asked for before any operation of this object
    // calls instance().
    SharedHttpClient::initClient();
}

// A coroutine, as are the other operations here. Parameters are taken by value so that they live
// in the coroutine's frame and not in a caller's temporary.
QCoro::Task<EnvelopeReply<TolerantList<Account>>> AccountRemoteDatasource::getAccountList(
    std::optional<int> status, std::optional<QString> keyword)
{
    HttpRequest request = HttpRequest::get(QStringLiteral("/account/list"));
    // Widens the int to 64 bits; an empty optional stays empty through the conversion.
    request.addQueryIfSet(QStringLiteral("status"), std::optional<qint64>(status));
    request.addQueryIfSet(QStringLiteral("keyword"), keyword);
    co_return co_await EnvelopeRequest::send<TolerantList<Account>>(
        SharedHttpClient::instance(), std::move(request), TolerantList<Account>::payload(&readAccount));
}

QCoro::Task<EnvelopeReply<Account>> AccountRemoteDatasource::createAccount(OrderedJsonObject body)
{
    // No id goes into the query, in contrast to editAccount, and the body is sent as the caller
    // built it.
    HttpRequest request = HttpRequest::post(editPath);
    request.setJsonBody(body.toJson());
    co_return co_await EnvelopeRequest::send<Account>(SharedHttpClient::instance(), std::move(request),
                                                      ModelPayload::of<Account>(&readAccount));
}

QCoro::Task<EnvelopeReply<Account>> AccountRemoteDatasource::editAccount(qint64 id, OrderedJsonObject body)
{
    HttpRequest request = HttpRequest::put(editPath);
    // The account is named in the query, not by this method in the body.
    request.addQuery(QStringLiteral("id"), id);
    request.setJsonBody(body.toJson());
    co_return co_await EnvelopeRequest::send<Account>(SharedHttpClient::instance(), std::move(request),
                                                      ModelPayload::of<Account>(&readAccount));
}

QCoro::Task<EnvelopeReply<EmptyResponse>> AccountRemoteDatasource::deleteAccount(qint64 id)
{
    HttpRequest request = HttpRequest::deleteResource(editPath);
    request.addQuery(QStringLiteral("id"), id);
    // No account is expected back, so the empty reader takes the place of readAccount.
    co_return co_await EnvelopeRequest::send<EmptyResponse>(SharedHttpClient::instance(), std::move(request),
                                                            PayloadReaders::empty());
}

QCoro::Task<EnvelopeReply<TolerantList<Account>>>
AccountRemoteDatasource::batchUpdateStatus(QList<qint64> ids, int status)
{
    // An empty list is not stopped here: the request then goes out with an empty ids array.
    QJsonArray idArray;
    for (const qint64 id : ids)
        idArray.append(id);
    OrderedJsonObject body;
    body.add(QStringLiteral("ids"), QJsonValue(idArray)).add(QStringLiteral("status"), status);
    // This path starts with /api-account, not with /account as the others do.
    HttpRequest request = HttpRequest::post(QStringLiteral("/api-account/batch/update-status"));
    request.setJsonBody(body.toJson());
    co_return co_await EnvelopeRequest::send<TolerantList<Account>>(
        SharedHttpClient::instance(), std::move(request), TolerantList<Account>::payload(&readAccount));
}
