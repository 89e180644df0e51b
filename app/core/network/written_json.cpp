#include "core/network/written_json.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const std::vector<WrittenJson> &noElements()
{
    static const std::vector<WrittenJson> none;
    return none;
}

const std::vector<WrittenJson::Member> &noMembers()
{
    static const std::vector<WrittenJson::Member> none;
    return none;
}

// QJsonObject keeps its members sorted by key, and an insert moves every member after its place: members
// put in as a reply wrote them, in descending order, would cost the square of their count (minutes for a
// forecast of 440,000 members). Sorted first, each insert lands at the end. Of a repeated key the value
// written last stands, as it does in every JSON reader.
QJsonObject objectOf(const std::vector<WrittenJson::Member> &members)
{
    std::vector<const WrittenJson::Member *> sorted;
    sorted.reserve(members.size());
    for (const WrittenJson::Member &member : members)
        sorted.push_back(&member);
    // Stable, so that the members of one key stay in their written order and the last one is last.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WrittenJson::Member *left, const WrittenJson::Member *right) {
                         return left->first < right->first;
                     });
    QJsonObject object;
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        const WrittenJson::Member &member = *sorted[index];
        if (index + 1 < sorted.size() && sorted[index + 1]->first == member.first)
            continue;
        object.insert(member.first, member.second.toJsonValue());
    }
    return object;
}

} // namespace

WrittenJson WrittenJson::boolean(bool value)
{
    WrittenJson json;
    json.m_type = Type::Bool;
    json.m_bool = value;
    return json;
}

WrittenJson WrittenJson::number(QString text)
{
    WrittenJson json;
    json.m_type = Type::Number;
    json.m_text = std::move(text);
    return json;
}

WrittenJson WrittenJson::string(QString value)
{
    WrittenJson json;
    json.m_type = Type::String;
    json.m_text = std::move(value);
    return json;
}

WrittenJson WrittenJson::array(std::vector<WrittenJson> elements)
{
    WrittenJson json;
    json.m_type = Type::Array;
    json.m_elements = std::make_shared<const std::vector<WrittenJson>>(std::move(elements));
    return json;
}

WrittenJson WrittenJson::object(std::vector<Member> members)
{
    WrittenJson json;
    json.m_type = Type::Object;
    json.m_members = std::make_shared<const std::vector<Member>>(std::move(members));
    return json;
}

bool WrittenJson::isIntegerLiteral() const
{
    if (m_type != Type::Number)
        return false;
    for (const QChar c : m_text) {
        if (c == u'.' || c == u'e' || c == u'E')
            return false;
    }
    return true;
}

double WrittenJson::toDouble() const
{
    return m_type == Type::Number ? m_text.toDouble() : 0.0;
}

const std::vector<WrittenJson> &WrittenJson::elements() const
{
    return m_elements ? *m_elements : noElements();
}

const std::vector<WrittenJson::Member> &WrittenJson::members() const
{
    return m_members ? *m_members : noMembers();
}

const WrittenJson *WrittenJson::member(const QString &key) const
{
    const auto &all = members();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->first == key)
            return &it->second;
    }
    return nullptr;
}

QJsonValue WrittenJson::toJsonValue() const
{
    switch (m_type) {
    case Type::Null:
        return QJsonValue(QJsonValue::Null);
    case Type::Bool:
        return m_bool;
    case Type::Number: {
        bool fits = false;
        const qint64 whole = isIntegerLiteral() ? m_text.toLongLong(&fits) : 0;
        return fits ? QJsonValue(whole) : QJsonValue(toDouble());
    }
    case Type::String:
        return m_text;
    case Type::Array: {
        QJsonArray array;
        for (const WrittenJson &element : elements())
            array.append(element.toJsonValue());
        return array;
    }
    case Type::Object:
        return objectOf(members());
    }
    return QJsonValue(QJsonValue::Null);
}
