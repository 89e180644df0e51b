#pragma once

#include <QString>

#include <expected>
#include <initializer_list>
#include <optional>

// The one check of typed amounts against what the journal can record. Money travels as a 64-bit
// count of thousandths; an amount beyond that is refused where it was typed, with a message naming
// its field, and is never sent as 0 or as anything else.
class MoneyInput
{
public:
    // A typed amount in units and the name of its field ("价格").
    struct Field
    {
        double units = 0;
        QString name;
    };

    // `units` in thousandths, or the message for the field `name`.
    static std::expected<qint64, QString> thousandths(double units, const QString &name);
    // The message for the first of `fields` that cannot be recorded; none when all can.
    static std::optional<QString> firstRangeError(std::initializer_list<Field> fields);
    // "价格超出可记录的范围，请检查输入".
    static QString tooLarge(const QString &name);

    // What a money field takes as typed: a number as `TypedNumber` reads it with at most three decimals,
    // the journal's thousandths. Anything else stays in the field as the user typed it and is refused
    // with a message; it is never read as another number ("1e20" as 120, "1.5" as 15).
    //
    // The typed amount in thousandths, exact; none when the text is empty, not such an amount, or
    // too large to record.
    static std::optional<qint64> typedThousandths(const QString &text);
    // Why the field `name` cannot take `text` ("请输入有效价格", "价格最多保留三位小数", too large); none for
    // an empty text or an amount it takes.
    static std::optional<QString> typedError(const QString &text, const QString &name);

    // `thousandths` times `count` (a price times whole shares), or the message for the field `name`
    // when the product cannot be recorded.
    static std::expected<qint64, QString> times(qint64 thousandths, qint64 count, const QString &name);
};
