/*
 * Reads a trade in two stages. A quick pass walks the object's members once beside a sorted table
 * of known names, storing each value and setting its bit in a mask. If a value has the wrong type
 * or a required bit is missing, that result is dropped and the object is read again by name
 * through JsonReader, which supplies the error. A trade accepted by the quick pass is final, so
 * its type rules must not be looser than those of the second reading.
 */
#include "data/models/trade_model.h"

#include "core/utils/json_values.h"
#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"

#include <QCborMap>
#include <QCborValue>

namespace {

// One bit per member, in the order of the trade's fields; every one but `remark` must be present.
enum Member : unsigned {
    Id = 1u << 0,
    AccountId = 1u << 1,
    StockCode = 1u << 2,
    StockName = 1u << 3,
    TradeType = 1u << 4,
    Price = 1u << 5,
    Quantity = 1u << 6,
    Amount = 1u << 7,
    Fee = 1u << 8,
    StampDuty = 1u << 9,
    TotalCost = 1u << 10,
    TradeDate = 1u << 11,
    Remark = 1u << 12,
};
// All bits below Remark: TradeDate is 1 << 11, so this is (1 << 12) - 1 = 4095. It holds only
// while the required members fill the bits up to TradeDate without a gap and Remark stays above
// them.
constexpr unsigned required = (TradeDate << 1) - 1;

struct Key
{
    // Kept as a CBOR value so that it compares directly with a map key, without building a string
    // for each member.
    QCborValue name;
    Member member;
};

// Reply objects keep their members sorted by name, so a trade's known members come in this order.
const Key keysInOrder[] = {
    {QCborValue(QStringLiteral("accountId")), AccountId},
    {QCborValue(QStringLiteral("amount")), Amount},
    {QCborValue(QStringLiteral("fee")), Fee},
    {QCborValue(QStringLiteral("id")), Id},
    {QCborValue(QStringLiteral("price")), Price},
    {QCborValue(QStringLiteral("quantity")), Quantity},
    {QCborValue(QStringLiteral("remark")), Remark},
    {QCborValue(QStringLiteral("stampDuty")), StampDuty},
    {QCborValue(QStringLiteral("stockCode")), StockCode},
    {QCborValue(QStringLiteral("stockName")), StockName},
    {QCborValue(QStringLiteral("totalCost")), TotalCost},
    {QCborValue(QStringLiteral("tradeDate")), TradeDate},
    {QCborValue(QStringLiteral("tradeType")), TradeType},
};
constexpr qsizetype keyCount = sizeof(keysInOrder) / sizeof(keysInOrder[0]);

bool setText(QString &field, const QCborValueConstRef &value)
{
    if (!value.isString())
        return false;
    field = value.toString();
    return true;
}

bool setReal(double &field, const QCborValueConstRef &value)
{
    if (!value.isDouble() && !value.isInteger())
        return false;
    field = value.toDouble();
    return true;
}

// A number may arrive as a CBOR integer or as a double. The integer is taken as it is, keeping all
// 64 bits; a double must first pass JsonValues::whole.
bool setWhole(qint64 &field, const QCborValueConstRef &value)
{
    if (value.isInteger()) {
        field = value.toInteger();
        return true;
    }
    if (!value.isDouble())
        return false;
    const auto whole = JsonValues::whole(QJsonValue(value.toDouble()));
    if (!whole)
        return false;
    field = *whole;
    return true;
}

// Stores the value in the field that belongs to `member`; false means its type does not fit, which
// ends the quick pass. A new member needs a case here, a bit in the enum and a row at its sorted
// place in keysInOrder.
bool setMember(Trade &t, Member member, const QCborValueConstRef &value)
{
    switch (member) {
    case Id:
        return setWhole(t.id, value);
    case AccountId:
        return setWhole(t.accountId, value);
    case StockCode:
        return setText(t.stockCode, value);
    case StockName:
        return setText(t.stockName, value);
    case TradeType:
        return setText(t.tradeType, value);
    case Price:
        return setReal(t.price, value);
    case Quantity:
        return setWhole(t.quantity, value);
    case Amount:
        return setReal(t.amount, value);
    case Fee:
        return setReal(t.fee, value);
    case StampDuty:
        return setReal(t.stampDuty, value);
    case TotalCost:
        return setReal(t.totalCost, value);
    case TradeDate:
        return setText(t.tradeDate, value);
    case Remark:
        // A null remark counts as read and leaves the field at its default.
        if (value.isNull())
            return true;
        if (!value.isString())
            return false;
        t.remark = value.toString();
        return true;
    }
    return false;
}

} // namespace

TradeModel TradeModel::fromJson(const QJsonObject &json)
{
    TradeModel model;
    if (auto trade = readWellFormed(json))
        model.m_trade = std::move(*trade);
    else
        model.m_trade = readChecked(json);
    return model;
}

std::optional<Trade> TradeModel::readWellFormed(const QJsonObject &json)
{
    // The object's members seen without copying their names: each is matched against the known names
    // from the last match on, so that a well-formed trade costs one comparison per member.
    const QCborMap members = QCborMap::fromJsonObject(json);
    Trade trade;
    // `seen` collects the bits of the members stored so far; `next` is the first table row that
    // can still match.
    unsigned seen = 0;
    qsizetype next = 0;
    const auto end = members.constEnd();
    for (auto it = members.constBegin(); it != end; ++it) {
        const QCborValue name = it.key();
        // A name found in no remaining row is ignored and leaves `next` alone. Without a remark,
        // `next` is 6 after quantity: stampDuty fails against row 6, matches row 7, and `next`
        // becomes 8.
        for (qsizetype k = next; k < keyCount; ++k) {
            if (name != keysInOrder[k].name)
                continue;
            if (!setMember(trade, keysInOrder[k].member, it.value()))
                return std::nullopt;
            seen |= keysInOrder[k].member;
            next = k + 1;
            break;
        }
    }
    // A trade without `fee` lacks bit 256, so the masked value is 3839 instead of 4095 and the
    // quick pass gives none.
    if ((seen & required) != required)
        return std::nullopt;
    return trade;
}

// Starts again from the original object, so nothing from the abandoned quick pass remains in the
// result.
Trade TradeModel::readChecked(const QJsonObject &object)
{
    JsonReader json(object, "Trade");
    Trade t;
    t.id = json.whole("id");
    t.accountId = json.whole("accountId");
    t.stockCode = json.text("stockCode");
    t.stockName = json.text("stockName");
    t.tradeType = json.text("tradeType");
    t.price = json.number("price");
    t.quantity = json.whole("quantity");
    t.amount = json.number("amount");
    t.fee = json.number("fee");
    t.stampDuty = json.number("stampDuty");
    t.totalCost = json.number("totalCost");
    t.tradeDate = json.text("tradeDate");
    t.remark = json.optionalText("remark");
    return DataFormatError::valueOf(json.result(std::move(t)));
}
