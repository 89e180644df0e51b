#include "support/http_request_parser.h"

#include <QUrl>

namespace {

constexpr qsizetype maxHeadSize = 64 * 1024;
constexpr qsizetype maxBodySize = 256 * 1024 * 1024;
const QByteArray headEnd = "\r\n\r\n";

} // namespace

void HttpRequestParser::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
}

HttpRequestParser::Result HttpRequestParser::next(RecordedRequest &request)
{
    const auto headLength = m_buffer.indexOf(headEnd);
    if (headLength < 0)
        return m_buffer.size() > maxHeadSize ? Result::Malformed : Result::NeedMore;

    RecordedRequest parsed;
    const auto headResult = parseHead(m_buffer.left(headLength), parsed);
    if (headResult != Result::Complete)
        return headResult;

    qsizetype bodyLength = 0;
    if (parsed.hasHeader("Content-Length")) {
        bool ok = false;
        bodyLength = parsed.header("Content-Length").trimmed().toLongLong(&ok);
        if (!ok || bodyLength < 0 || bodyLength > maxBodySize)
            return Result::Malformed;
    }
    const auto bodyStart = headLength + headEnd.size();
    if (m_buffer.size() < bodyStart + bodyLength)
        return Result::NeedMore;

    parsed.body = m_buffer.mid(bodyStart, bodyLength);
    m_buffer.remove(0, bodyStart + bodyLength);
    request = std::move(parsed);
    return Result::Complete;
}

HttpRequestParser::Result HttpRequestParser::parseHead(const QByteArray &head, RecordedRequest &request) const
{
    const auto lines = head.split('\n');
    const auto requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return Result::Malformed;
    request.method = QString::fromLatin1(requestLine[0]);
    request.httpVersion = requestLine[2];
    if (!parseTarget(requestLine[1], request))
        return Result::Malformed;

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto line = lines[i].trimmed();
        const auto colon = line.indexOf(':');
        if (colon <= 0)
            return Result::Malformed;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    if (request.hasHeader("Transfer-Encoding"))
        return Result::Unsupported;
    return Result::Complete;
}

bool HttpRequestParser::parseTarget(const QByteArray &target, RecordedRequest &request)
{
    if (!target.startsWith('/'))
        return false;
    request.rawTarget = target;
    const auto questionMark = target.indexOf('?');
    const auto rawPath = questionMark < 0 ? target : target.left(questionMark);
    request.path = QUrl::fromPercentEncoding(rawPath);
    if (questionMark >= 0) {
        request.rawQuery = QString::fromUtf8(target.mid(questionMark + 1));
        request.query.setQuery(request.rawQuery);
    }
    return true;
}
