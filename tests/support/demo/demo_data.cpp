/*
 * Reads JSON files from the Qt resources and hands them out as an array or an object. Both public
 * readers share document() for opening and parsing, then check the top-level kind. The error
 * pointer is written without a null check on failure and left untouched on success.
 */
#include "demo_data.h"

#include <QFile>
#include <QJsonDocument>

namespace {

std::optional<QJsonDocument> document(const QString &name, QString *error)
{
    QFile file(QStringLiteral(":/demo/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("missing data file %1").arg(name);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const auto parsed = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1: %2").arg(name, parseError.errorString());
        return std::nullopt;
    }
    return parsed;
}

} // namespace

std::optional<QJsonArray> DemoData::array(const QString &name, QString *error)
{
    const auto parsed = document(name, error);
    if (!parsed)
        return std::nullopt;
    // Without this check array() would return an empty array for a file holding an object, hiding
    // the mistake. A file with a genuinely empty array still succeeds.
    if (!parsed->isArray()) {
        *error = QStringLiteral("%1 does not hold an array").arg(name);
        return std::nullopt;
    }
    return parsed->array();
}

std::optional<QJsonObject> DemoData::object(const QString &name, QString *error)
{
    const auto parsed = document(name, error);
    if (!parsed)
        return std::nullopt;
    if (!parsed->isObject()) {
        *error = QStringLiteral("%1 does not hold an object").arg(name);
        return std::nullopt;
    }
    return parsed->object();
}
