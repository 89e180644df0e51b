#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <optional>

// Reads the members of one reply object by the rules the models share, raising DataFormatError with the
// member's name when a value has the wrong JSON type.
//   whole:   any JSON number, the fraction dropped (12.9 gives 12)
//   integer: a JSON number without a fraction (2 and 2.0 alike: the JSON parser does not keep them apart)
//   real:    any JSON number
// "required" fails on a missing or null member; "...Or" and "optional..." take the fallback or none for a
// missing or null member and still fail on one of another type.
//
// The members are taken out of the object in one pass when the reader is made: a model asks for each of
// its members once, and looking them up in the object one by one would cost most of a list's decoding.
class JsonObjectReader
{
public:
    JsonObjectReader(const QJsonObject &object, const char *modelName);

    QJsonValue value(const char *key) const;

    qint64 requiredWhole(const char *key) const;
    qint64 wholeOr(const char *key, qint64 fallback) const;
    std::optional<qint64> optionalWhole(const char *key) const;

    qint64 requiredInteger(const char *key) const;
    std::optional<qint64> optionalInteger(const char *key) const;

    double requiredReal(const char *key) const;
    double realOr(const char *key, double fallback) const;
    std::optional<double> optionalReal(const char *key) const;

    QString requiredText(const char *key) const;
    QString textOr(const char *key, const QString &fallback) const;
    std::optional<QString> optionalText(const char *key) const;

    bool requiredBool(const char *key) const;

    QStringList requiredTextList(const char *key) const;
    std::optional<QStringList> optionalTextList(const char *key) const;

    // The error for a member of the wrong type: "数据格式错误：Account.id 应为数值，实为 text".
    [[noreturn]] void fail(const char *key, const char *expected, const QJsonValue &actual) const;

    // JSON type names as the error texts use them.
    static QString typeName(const QJsonValue &value);
    // A whole number of any JSON number, or none when the value is no number or out of range.
    static std::optional<qint64> wholeOf(const QJsonValue &value);
    // An integral JSON number, or none.
    static std::optional<qint64> integerOf(const QJsonValue &value);

private:
    struct Member
    {
        QString key;
        QJsonValue value;
    };

    const char *m_modelName;
    QVarLengthArray<Member, 16> m_members;
};
