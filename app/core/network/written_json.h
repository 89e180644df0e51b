#pragma once

#include <QJsonValue>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// A JSON value as it was written: a number keeps its text ("1.0" stays "1.0", "1e2" stays "1e2") and
// an object keeps its members in the written order. QJsonDocument loses both: it reads 1.0 as an
// integer and sorts keys. Read with JsonParser::parseWritten. Copies share the parsed tree.
class WrittenJson
{
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<QString, WrittenJson>;

    WrittenJson() = default;

    static WrittenJson boolean(bool value);
    // `text` must be a JSON number literal.
    static WrittenJson number(QString text);
    static WrittenJson string(QString value);
    static WrittenJson array(std::vector<WrittenJson> elements);
    static WrittenJson object(std::vector<Member> members);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    bool toBool() const { return m_type == Type::Bool && m_bool; }
    // A number's literal as written, or a string's content; empty for other types.
    const QString &text() const { return m_text; }
    // A number written without fraction and exponent ("7", "-12"; not "7.0" or "7e0").
    bool isIntegerLiteral() const;
    // A number's value; 0 for other types.
    double toDouble() const;

    // Empty unless an array.
    const std::vector<WrittenJson> &elements() const;
    // Empty unless an object; in the written order, a repeated key as often as it was written.
    const std::vector<Member> &members() const;
    // The last member named `key` (JSON readers keep the last of a repeated key), or null when none.
    const WrittenJson *member(const QString &key) const;

    // The same value for code that works with QJsonValue once the written form has been checked: an
    // integer literal that fits 64 bits stays exact, other numbers become doubles, a repeated key
    // keeps its last value. An object costs n log n in its members whatever order they were written in.
    QJsonValue toJsonValue() const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    QString m_text;
    std::shared_ptr<const std::vector<WrittenJson>> m_elements;
    std::shared_ptr<const std::vector<Member>> m_members;
};
