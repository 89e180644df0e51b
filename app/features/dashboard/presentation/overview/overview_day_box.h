#pragma once

#include "features/dashboard/presentation/overview/account_overview.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AccountOverviewModel;
class QLayoutItem;
class QPainter;

// One day of an account in the compact overview: date, rate and profit on the first line, drawdown,
// its amount and the position ratio with the confirmation mark on the second. The box turns light
// green with a green edge when the rate or the drawdown fell by more than five points.
// The box paints its labelled values itself; the mark is its only child widget.
class OverviewDayBox : public QWidget
{
    Q_OBJECT
public:
    // A labelled value as shown: its caption, its text and the colour of its text.
    struct Figure
    {
        QString caption;
        QString value;
        QColor color;
    };

    // `previous` is the row below this one in its list, or none.
    OverviewDayBox(const AccountOverview &item, const OverviewDailyRow &row, const OverviewDailyRow *previous,
                   AccountOverviewModel *model, QWidget *parent = nullptr);

    // The account's rows newest first (the reverse of the received order), at most `limit` of them
    // when given; each compared with the one below it in that cut list.
    static QList<OverviewDayBox *> listOf(const AccountOverview &item, std::optional<int> limit,
                                          AccountOverviewModel *model, QWidget *parent);
    // Boxes for the first `count` of the account's rows newest first, each compared with the one below
    // it in the whole list: the part shown of a list too long for a box per day.
    static QList<OverviewDayBox *> firstOf(const AccountOverview &item, qsizetype count,
                                           AccountOverviewModel *model, QWidget *parent);

    bool isAlarmed() const { return m_alarm; }
    // The value shown under a caption ("日期", "今日盈亏", "盈亏金额", "最大回撤", "回撤金额", "总仓位"),
    // or none.
    std::optional<Figure> figure(const QString &caption) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Boxes for the first `count` rows newest first, of a list of the newest `listed` rows.
    static QList<OverviewDayBox *> newestOf(const AccountOverview &item, qsizetype count, qsizetype listed,
                                            AccountOverviewModel *model, QWidget *parent);
    void buildGrid(qint64 accountId, qint64 dateKey);
    QWidget *buildMark(qint64 accountId, qint64 dateKey);
    void paintFigures(QPainter &painter) const;
    static QString captionText(const Figure &figure);

    AccountOverviewModel *m_model;
    bool m_alarm = false;
    QList<Figure> m_figures;
    // Where the layout put each figure; owned by the layout.
    QList<QLayoutItem *> m_places;
};
