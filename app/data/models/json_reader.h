#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <expected>
#include <optional>

// Reads the members of one reply object by the wire's rules:
//   text:    a JSON string
//   integer: a JSON number without a fraction (2 and 2.0 alike: the parser does not keep them apart)
//   whole:   any JSON number, the fraction dropped (12.9 gives 12)
//   number:  any JSON number
// Plain forms need the member; "...Or" and "optional..." take the fallback or none for a missing or
// null member and still fail on one of another type. The first member that does not fit is
// remembered and its read gives a default; a model reads all its members and returns result().
//
// The members are taken out of the object in one pass when the reader is made: a model asks for each
// of its members once, and looking them up in the object one by one would cost most of a list's
// decoding.
class JsonReader
{
public:
    // `modelName` names the model in the error texts ("Account.id"); without it only the member is named.
    explicit JsonReader(const QJsonObject &object, const char *modelName = nullptr);

    QJsonValue value(const char *key) const;
    bool isMissingOrNull(const char *key) const;

    QString text(const char *key);
    qint64 integer(const char *key);
    qint64 whole(const char *key);
    double number(const char *key);
    bool boolean(const char *key);
    QStringList textList(const char *key);

    QString textOr(const char *key, const QString &fallback);
    qint64 wholeOr(const char *key, qint64 fallback);
    double numberOr(const char *key, double fallback);
    std::optional<QString> optionalText(const char *key);
    std::optional<qint64> optionalInteger(const char *key);
    std::optional<qint64> optionalWhole(const char *key);
    std::optional<double> optionalNumber(const char *key);
    std::optional<QStringList> optionalTextList(const char *key);

    // Remembers "数据格式错误：字段 Account.id 应为整数" unless an earlier member failed.
    void fail(const char *key, const char *expected);
    const std::optional<ReadError> &error() const { return m_error; }

    template <typename T> std::expected<T, ReadError> result(T value) const
    {
        if (m_error)
            return std::unexpected(*m_error);
        return value;
    }

    // An integral JSON number that fits 64 bits, or none.
    static std::optional<qint64> integerOf(const QJsonValue &value);
    // JSON type names as the error texts use them.
    static QString typeName(const QJsonValue &value);

private:
    struct Member
    {
        QString key;
        QJsonValue value;
    };

    // The member as `convert` reads it; none, and the error remembered, when it does not fit.
    // optionalMember gives none for a missing or null member without an error.
    template <typename Convert> auto requiredMember(const char *key, Convert convert, const char *expected)
        -> decltype(convert(QJsonValue()));
    template <typename Convert> auto optionalMember(const char *key, Convert convert, const char *expected)
        -> decltype(convert(QJsonValue()));

    const char *m_modelName;
    QVarLengthArray<Member, 16> m_members;
    std::optional<ReadError> m_error;
};
