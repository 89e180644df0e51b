#pragma once

#include "core/network/ordered_json_object.h"
#include "domain/entities/trade_type.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One recognised trade of the multi-fund upload, as the user corrects it. The amount and NAV are kept
// as typed; `id` names the row for answers that come back later.
struct FundUploadRow
{
    quint64 id = 0;
    int typeIndex = 0;
    QString date;
    QString period = QStringLiteral("before");
    QString fundCode;
    QString fundName;
    QString amountText;
    QString navText;

    // The typed text as every typed number is read (an amount to the fen, a NAV of four decimals); 0
    // when it is empty or no number of its field, which checkGroups() refuses with the field's message.
    double amount() const;
    double nav() const;
    // A NAV looked up for the row, as its field is filled.
    static QString filledNav(double nav);
    int tradeType() const;
    bool isCashDividend() const { return tradeType() == TradeType::CashDividend; }
};

// The rows of one fund, in the order they were recognised.
struct FundUploadGroup
{
    quint64 id = 0;
    // With ".OF", or empty while no code is known.
    QString code;
    QString name;
    // Yuan per share; 0 until fetched.
    double latestNav = 0;
    QList<FundUploadRow> rows;
};

// The groups of the multi-fund trade upload and the rules that sort recognised trades into them,
// check them and turn them into import items.
class FundTradeUploadModel
{
public:
    // Row kinds by index: "买入", "卖出", "定投", "现金分红", "红利再投".
    static constexpr int typeCount = 5;
    static QString typeLabel(int typeIndex);
    // 1 buy, 2 sell, 5 cash dividend, 6 reinvested dividend; a periodic investment is a buy.
    static int tradeTypeOf(int typeIndex);

    // What a recognition added: the rows taken, the new groups whose latest NAV is wanted, the
    // rows whose own NAV is wanted, and the records past RecognitionLimit::maxRows left out.
    struct Added
    {
        int rowsRead = 0;
        int rowsCounted = 0;
        int dropped = 0;
        QList<quint64> groupsWantingLatestNav;
        QList<quint64> rowsWantingNav;
    };

    // A record of the recognition reply as a row; none when its type or day cannot be read.
    static std::optional<FundUploadRow> parseRow(const QJsonObject &record);
    // Sorts the reply's records into the groups (after what they hold already).
    Added applyRecognizeResult(const QJsonObject &reply);
    // The message the page shows after a recognition.
    static QString recognizeMessage(const Added &added);

    const QList<FundUploadGroup> &groups() const { return m_groups; }
    FundUploadGroup *group(quint64 groupId);
    FundUploadRow *row(quint64 rowId, FundUploadGroup **owner = nullptr);
    int rowCount() const;
    void removeRow(quint64 rowId);
    void removeGroup(quint64 groupId);
    void clear() { m_groups.clear(); }

    // Wholly "yyyy-MM-dd" and a real day of the calendar.
    static bool isDayText(const QString &text);
    // The day whose NAV a trade gets: the trade day before 3 pm; after 3 pm the next working day
    // (a Friday afternoon gives Monday). A text that is no day counts as today.
    static QDate navDay(const QString &date, const QString &period, const QDate &today);

    // The first problem among the groups to import, as the page words it; none when all can go.
    static std::optional<QString> checkGroups(const QList<FundUploadGroup> &groups);
    // The import items of a group, in row order, in yuan.
    static QList<OrderedJsonObject> items(const FundUploadGroup &group);

    static QString withOfSuffix(const QString &code);
    static QString withoutOfSuffix(const QString &code);

private:
    FundUploadGroup &groupFor(const QString &code, const QString &name, bool *created);

    QList<FundUploadGroup> m_groups;
    quint64 m_lastId = 0;
};
