#pragma once

#include "app_simple/widgets/snapshot_row.h"
#include "core/network/ordered_json_object.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

// The figures of a position snapshot's rows, and the check that turns them into the positions to save.
class SnapshotRows
{
public:
    // The text as a number of yuan (or shares), read as every typed number with at most three
    // decimals; 0 when it is not one.
    static double number(const QString &text);
    // What a card counts of a typed text: 0 for a blank one, none for one that is no number.
    static std::optional<double> cardFigure(const QString &text);
    // "总资产最多保留三位小数" when the text is a number with more decimals than the journal keeps.
    static std::optional<QString> decimalsError(const QString &text, const QString &name);
    // Quantity times the quote price where the row has one, else times the cost; none when a figure
    // it needs is no number, so that no card counts it as 0.
    static std::optional<double> marketValue(const QList<SnapshotRow> &rows);
    static std::optional<double> totalCost(const QList<SnapshotRow> &rows);
    // A row's quantity and cost as the cards read them (cardFigure).
    struct Typed
    {
        std::optional<double> quantity;
        std::optional<double> cost;
    };
    static Typed typed(const SnapshotRow &row);
    // The same sums over the rows from `first` on, whose figures were read before: `typed` holds those of
    // rows.at(first), rows.at(first + 1) and on. Rows that are not edited need not be read again.
    static std::optional<double> marketValue(const QList<SnapshotRow> &rows, qsizetype first,
                                             const QList<Typed> &typed);
    static std::optional<double> totalCost(const QList<Typed> &typed);
    // "¥ " and the amount with two decimals, whatever the account's currency.
    static QString money(double amount);
    // A card's amount as money(), or "--" for one that cannot be worked out.
    static QString cardMoney(std::optional<double> amount);

    // A quantity and an amount (a cost, the total asset or debt) of a recognition or of the snapshot
    // saved before, put as their fields keep them: the quantity as it came, so that a share count that
    // is not whole shows for the user to mend instead of being rounded, and an amount rounded to the
    // three decimals the journal keeps.
    static QString filledQuantity(const QJsonValue &value);
    static QString filledAmount(const QJsonValue &value);

    // A row without a code takes the one its stock field shows in parentheses at its end, and a row
    // without a name the text before it; rows are changed in place.
    static void completeFromDisplay(QList<SnapshotRow> &rows);

    // The position of every row that is not blank, in row order ({stockCode, stockName, holdQuantity,
    // averageCost}), or the message naming the first row that cannot be saved: every such row needs a
    // chosen stock, a whole quantity above 0 and a cost that is a number. No row at all is a message too.
    static std::expected<QList<OrderedJsonObject>, QString> positionsToSave(const QList<SnapshotRow> &rows);

private:
    static QList<Typed> typedOf(const QList<SnapshotRow> &rows);
};
