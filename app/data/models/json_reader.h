#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// Reads the members of one JSON object by the wire's rules: "text" is a JSON string, "integer" a
// JSON number without fraction, "number" any JSON number. The first member that does not fit is
// remembered; a model reads all its members and then returns result(), a value or that error.
class JsonReader
{
public:
    explicit JsonReader(QJsonObject object);

    bool isMissingOrNull(const QString &key) const;

    // Required members.
    QString text(const QString &key);
    qint64 integer(const QString &key);
    double number(const QString &key);

    // Missing or null gives the fallback (or none); another type is an error.
    QString textOr(const QString &key, const QString &fallback);
    double numberOr(const QString &key, double fallback);
    std::optional<qint64> optionalInteger(const QString &key);
    std::optional<QString> optionalText(const QString &key);

    void fail(const QString &key, const QString &expected);
    const std::optional<ReadError> &error() const { return m_error; }

    template <typename T> std::expected<T, ReadError> result(T value) const
    {
        if (m_error)
            return std::unexpected(*m_error);
        return value;
    }

    static std::optional<qint64> integerOf(const QJsonValue &value);

private:
    QJsonObject m_object;
    std::optional<ReadError> m_error;
};
