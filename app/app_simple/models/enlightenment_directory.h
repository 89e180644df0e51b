#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

// A directory of the notebook.
struct EnlightenmentDirectory
{
    std::optional<qint64> id;
    QString name;
    QString icon = QStringLiteral("📁");

    bool operator==(const EnlightenmentDirectory &) const = default;

    // `sortOrder`, an integer or null, is not kept.
    static std::expected<EnlightenmentDirectory, ReadError> fromJson(const QJsonObject &json);
};
