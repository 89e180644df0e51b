/*
 * Builds the text of a JSON object whose members keep the order in which they were added. The
 * add() overloads turn their value into finished JSON text at once and store it through addRaw();
 * toJson() then joins the stored texts. A nested object is therefore taken as it is at that
 * moment, and later changes to it do not show here.
 */
#include "core/network/ordered_json_object.h"

#include "core/network/json_writer.h"

OrderedJsonObject &OrderedJsonObject::add(const QString &key, int value)
{
    return addRaw(key, QByteArray::number(value));
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, qint64 value)
{
    return addRaw(key, QByteArray::number(value));
}

// A whole value keeps its ".0", so 10.0 is stored as 10.0, and a value that is not finite becomes
// null.
OrderedJsonObject &OrderedJsonObject::add(const QString &key, double value)
{
    return addRaw(key, JsonWriter::decimalText(value).toLatin1());
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, bool value)
{
    return addRaw(key, value ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, const QString &value)
{
    return addRaw(key, JsonWriter::quoted(value));
}

// Without this overload a string literal would pick the bool one, since C++ prefers the built-in
// pointer-to-bool conversion to constructing a QString.
OrderedJsonObject &OrderedJsonObject::add(const QString &key, const char *value)
{
    return add(key, QString::fromUtf8(value));
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, const QStringList &values)
{
    QByteArray text = "[";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += JsonWriter::quoted(values[i]);
    }
    return addRaw(key, text + ']');
}

// Unlike the double overload, this one writes a whole number without ".0".
OrderedJsonObject &OrderedJsonObject::add(const QString &key, const QJsonValue &value)
{
    return addRaw(key, JsonWriter::write(value));
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, const OrderedJsonObject &value)
{
    return addRaw(key, value.toJson());
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, const QList<OrderedJsonObject> &values)
{
    QByteArray text = "[";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += values[i].toJson();
    }
    return addRaw(key, text + ']');
}

OrderedJsonObject &OrderedJsonObject::addNull(const QString &key)
{
    return addRaw(key, QByteArrayLiteral("null"));
}

QStringList OrderedJsonObject::keys() const
{
    QStringList names;
    for (const auto &member : m_members)
        names.append(member.first);
    return names;
}

// Keys are stored unescaped and quoted here, while the values are copied unchanged.
QByteArray OrderedJsonObject::toJson() const
{
    QByteArray text = "{";
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            text += ',';
        text += JsonWriter::quoted(m_members[i].first) + ':' + m_members[i].second;
    }
    return text + '}';
}

// The text must already be valid JSON, as nothing checks it later. Adding a=1, b=2 and then a=3
// gives {"a":3,"b":2}. The search is linear, so each call costs time in proportion to the members
// present.
OrderedJsonObject &OrderedJsonObject::addRaw(const QString &key, QByteArray jsonText)
{
    // A key given twice keeps its first place and takes the new value, as a map would.
    for (auto &member : m_members) {
        if (member.first == key) {
            member.second = std::move(jsonText);
            return *this;
        }
    }
    m_members.emplace_back(key, std::move(jsonText));
    return *this;
}
