#pragma once

#include "features/dashboard/presentation/overview/account_overview.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AccountOverviewModel;
class QHBoxLayout;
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
    // The box of the account's `index`-th row newest first, compared with the one below it in the whole
    // list: a row of a list whose boxes are made as the user scrolls.
    static OverviewDayBox *newest(const AccountOverview &item, qsizetype index, AccountOverviewModel *model,
                                  QWidget *parent);

    bool isAlarmed() const { return m_alarm; }
    // The confirmation mark anew when the day was confirmed or unconfirmed since it was made.
    void refreshMark();
    // The value shown under a caption ("日期", "今日盈亏", "盈亏金额", "最大回撤", "回撤金额", "总仓位"),
    // or none.
    std::optional<Figure> figure(const QString &caption) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Boxes for the first `count` rows newest first, of a list of the newest `listed` rows.
    static QList<OverviewDayBox *> newestOf(const AccountOverview &item, qsizetype count, qsizetype listed,
                                            AccountOverviewModel *model, QWidget *parent);
    void buildGrid();
    QWidget *buildMark();
    void paintFigures(QPainter &painter) const;
    static QString captionText(const Figure &figure);

    AccountOverviewModel *m_model;
    qint64 m_accountId;
    qint64 m_dateKey;
    bool m_alarm = false;
    // Whether the mark shows the day confirmed; the mark and the line it sits in.
    bool m_confirmed = false;
    QWidget *m_mark = nullptr;
    QHBoxLayout *m_markLine = nullptr;
    QList<Figure> m_figures;
    // Where the layout put each figure; owned by the layout.
    QList<QLayoutItem *> m_places;
};
