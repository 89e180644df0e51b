#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

class JsonReader;

// The two member forms the WeChat replies add to JsonReader's.
class WechatJson
{
public:
    // A required JSON true or false.
    static bool boolean(JsonReader &reader, const QString &key);
    // How an optional text is written back: the text, or null.
    static QJsonValue textOrNull(const std::optional<QString> &text);
};
