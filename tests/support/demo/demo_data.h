#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The files of the demo data set under :/demo, read whole.
class DemoData
{
public:
    // None with a reason in `error` when the file is missing or holds another kind of JSON.
    static std::optional<QJsonArray> array(const QString &name, QString *error);
    static std::optional<QJsonObject> object(const QString &name, QString *error);
};
