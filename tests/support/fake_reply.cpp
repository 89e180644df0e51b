/*
 * Builds the answers a fake server gives. json(), envelope() and redirect() all go through raw(),
 * which sets status, body and an optional Content-Type, while dropped() only marks the connection
 * to be cut. The with-style methods change the reply in place and return it, so calls can be
 * chained. Header names are compared without case throughout.
 */
#include "support/fake_reply.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

QByteArray compactJson(const QJsonValue &value)
{
    // QJsonDocument only writes objects and arrays: write the value inside an array
    // and cut the brackets off again.
    const auto text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The value 42 is written as "[42]", 4 characters long; taking 2 from position 1 leaves "42".
    return text.mid(1, text.size() - 2);
}

bool sameName(const FakeReply::Header &header, const QByteArray &name)
{
    return header.first.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

FakeReply FakeReply::json(const QJsonValue &value, int status)
{
    return raw(status, compactJson(value), "application/json");
}

// The message passes through compactJson() too, which quotes and escapes it. Null data with code
// 500 and message "no" gives {"code":500,"msg":"no","data":null}; the HTTP status stays 200
// whatever the code.
FakeReply FakeReply::envelope(const QJsonValue &data, int code, const QString &msg)
{
    // Written by hand to keep the server's member order; QJsonObject would sort the keys.
    const auto body = "{\"code\":" + QByteArray::number(code) + ",\"msg\":" + compactJson(msg)
        + ",\"data\":" + compactJson(data) + "}";
    return raw(200, body, "application/json");
}

FakeReply FakeReply::raw(int status, const QByteArray &body, const QByteArray &contentType)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    if (!contentType.isEmpty())
        reply.headers.append({"Content-Type", contentType});
    return reply;
}

FakeReply FakeReply::redirect(const QString &location, int status)
{
    return raw(status).withHeader("Location", location.toUtf8());
}

FakeReply FakeReply::dropped()
{
    FakeReply reply;
    reply.dropConnection = true;
    return reply;
}

FakeReply &FakeReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    // Removing first leaves one header of that name, and the new one moves to the end of the list,
    // which is also the order it is sent in.
    withoutHeader(name);
    headers.append({name, value});
    return *this;
}

FakeReply &FakeReply::withoutHeader(const QByteArray &name)
{
    headers.removeIf([&name](const Header &header) { return sameName(header, name); });
    return *this;
}

FakeReply &FakeReply::withStatus(int newStatus)
{
    status = newStatus;
    return *this;
}

FakeReply &FakeReply::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

FakeReply &FakeReply::heldBack()
{
    held = true;
    return *this;
}

FakeReply &FakeReply::trickled(int msPerByte)
{
    trickleMs = msPerByte;
    return *this;
}

QByteArray FakeReply::header(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (sameName(entry, name))
            return entry.second;
    }
    // An absent header and one with an empty value look the same here; hasHeader() tells them
    // apart.
    return {};
}

bool FakeReply::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.cbegin(), headers.cend(),
                       [&name](const Header &header) { return sameName(header, name); });
}
