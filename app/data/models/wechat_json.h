#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class JsonReader;

// The two member forms the WeChat replies add to JsonReader's.
class WechatJson
{
public:
    // A required JSON true or false; another value is reported through the reader.
    static bool boolean(const QJsonObject &json, const QString &key, JsonReader &reader);
    // How an optional text is written back: the text, or null.
    static QJsonValue textOrNull(const std::optional<QString> &text);
};
