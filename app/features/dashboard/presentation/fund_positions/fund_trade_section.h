#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

struct TradeRecord;

// The trades of one fund under its expanded row: a spinner while they load, else "交易记录" with their
// count over their rows (at most 300 px, scrolling inside when longer), a note that there are none, or why
// they could not be read with "重试". Built anew at every change, as a load-state view of the one state it
// shows. Each row shows a badge of its kind, its day and kind, and at the right its shares (not for a
// subscription), amount and fee; a list view paints them (FundTradeRowDelegate), the rows in view only.
class FundTradeSection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxListHeight = 300;

    struct Badge
    {
        QString letter;
        QColor colour;
        QString label;
    };

    struct RightEnd
    {
        // "1234.57份 · ", empty for a subscription or without shares.
        QString shares;
        // "¥1500.00"
        QString amount;
        // "  (费¥7.50)", empty without a fee.
        QString fee;
    };

    // `trades` is null while nothing was loaded; `failure` says why the last load failed, and `retry`
    // loads again.
    FundTradeSection(bool loading, const QList<TradeRecord> *trades, const QString &failure = {},
                     std::function<void()> retry = {}, QWidget *parent = nullptr);

    static Badge badgeOf(int tradeType);
    static RightEnd rightEndOf(const TradeRecord &trade);
};
