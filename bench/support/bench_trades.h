#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>

// The trade list's reply as the journal server sends it: the envelope around `count` trades of varied
// content, as the demo server fills a long history. `remarkOf` says which trades carry a remark.
class BenchTrades
{
public:
    static QByteArray listReply(int count, int accountId, const std::function<bool(int)> &remarkOf)
    {
        const QStringList names{"贵州茅台", "平安银行", "宁德时代", "招商银行", "腾讯控股"};
        QJsonArray trades;
        for (int i = 0; i < count; ++i) {
            QJsonObject trade{
                {"id", 100000 + i},
                {"accountId", accountId},
                {"stockCode", QStringLiteral("%1").arg(600000 + i % 900, 6, 10, QLatin1Char('0'))},
                {"stockName", names.at(i % names.size())},
                {"tradeType", i % 3 == 0 ? "卖出" : "买入"},
                {"price", 10.0 + (i % 5000) / 100.0},
                {"quantity", 100 * (1 + i % 50)},
                {"amount", 1000.0 + i * 1.5},
                {"fee", 5.0 + (i % 7) * 0.13},
                {"stampDuty", i % 3 == 0 ? 1.25 : 0.0},
                {"totalCost", 1006.25 + i * 1.5},
                {"tradeDate", QStringLiteral("2024-03-%1 10:15:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            };
            if (remarkOf(i))
                trade.insert("remark", "按计划建仓");
            trades.append(trade);
        }
        return QJsonDocument(QJsonObject{{"code", 200}, {"msg", "success"}, {"data", trades}})
            .toJson(QJsonDocument::Compact);
    }
};
