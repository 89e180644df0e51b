#include "data/models/trade_model.h"

#include "data/models/json_object_reader.h"

#include <QStringView>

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
    Unknown = 0,
};
constexpr unsigned required = (TradeDate << 1) - 1;

Member memberOf(QStringView key)
{
    switch (key.size()) {
    case 2:
        return key == u"id" ? Id : Unknown;
    case 3:
        return key == u"fee" ? Fee : Unknown;
    case 5:
        return key == u"price" ? Price : Unknown;
    case 6:
        if (key == u"amount")
            return Amount;
        return key == u"remark" ? Remark : Unknown;
    case 8:
        return key == u"quantity" ? Quantity : Unknown;
    case 9:
        if (key == u"accountId")
            return AccountId;
        if (key == u"stockCode")
            return StockCode;
        if (key == u"stockName")
            return StockName;
        if (key == u"tradeType")
            return TradeType;
        if (key == u"stampDuty")
            return StampDuty;
        if (key == u"totalCost")
            return TotalCost;
        return key == u"tradeDate" ? TradeDate : Unknown;
    default:
        return Unknown;
    }
}

bool setText(QString &field, const QJsonValue &value)
{
    if (!value.isString())
        return false;
    field = value.toString();
    return true;
}

bool setReal(double &field, const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    field = value.toDouble();
    return true;
}

bool setWhole(qint64 &field, const QJsonValue &value)
{
    const auto whole = JsonObjectReader::wholeOf(value);
    if (!whole)
        return false;
    field = *whole;
    return true;
}

bool setMember(Trade &t, Member member, const QJsonValue &value)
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
        if (value.isNull())
            return true;
        if (!value.isString())
            return false;
        t.remark = value.toString();
        return true;
    case Unknown:
        break;
    }
    return true;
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
    Trade trade;
    unsigned seen = 0;
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        const Member member = memberOf(it.key());
        if (member == Unknown)
            continue;
        if (!setMember(trade, member, it.value()))
            return std::nullopt;
        seen |= member;
    }
    if ((seen & required) != required)
        return std::nullopt;
    return trade;
}

Trade TradeModel::readChecked(const QJsonObject &object)
{
    const JsonObjectReader json(object, "Trade");
    Trade t;
    t.id = json.requiredWhole("id");
    t.accountId = json.requiredWhole("accountId");
    t.stockCode = json.requiredText("stockCode");
    t.stockName = json.requiredText("stockName");
    t.tradeType = json.requiredText("tradeType");
    t.price = json.requiredReal("price");
    t.quantity = json.requiredWhole("quantity");
    t.amount = json.requiredReal("amount");
    t.fee = json.requiredReal("fee");
    t.stampDuty = json.requiredReal("stampDuty");
    t.totalCost = json.requiredReal("totalCost");
    t.tradeDate = json.requiredText("tradeDate");
    t.remark = json.optionalText("remark");
    return t;
}
