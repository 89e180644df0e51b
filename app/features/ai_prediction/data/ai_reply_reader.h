#pragma once

#include "core/network/written_json.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the members of one reply object of the AI prediction service by their written form, so that
// an integer written with a fraction (3.0) is told from an integer. A missing or null member gives
// the caller's fallback; a member of another type gives the fallback too and is remembered as the
// reply's error (the first one only), which makes the whole call a failure.
class AiReplyReader
{
public:
    explicit AiReplyReader(const WrittenJson &object);

    bool has(const char *key) const;
    QString text(const char *key, const QString &fallback);
    qint64 integer(const char *key, qint64 fallback);
    // An object member; none when missing or null.
    std::optional<WrittenJson> object(const char *key);
    // An array whose items are read as their text ("3" for the number 3); empty when missing or null.
    QStringList textsOf(const char *key);
    // Any value as it came; undefined when the member is missing or null.
    QJsonValue value(const char *key) const;

    // "推演服务的回复无法读取：queue_position 应为整数" for the first member that did not fit.
    const std::optional<QString> &error() const { return m_error; }

private:
    const WrittenJson *present(const char *key) const;
    void fail(const char *key, const char *expected);

    WrittenJson m_object;
    std::optional<QString> m_error;
};
