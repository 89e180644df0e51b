#include "features/dashboard/presentation/overview/overview_day_box.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_rates.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace {

// A labelled value on one line: the label with ": " in small grey, the value bolder in its colour.
QWidget *keyValue(const QString &label, const QString &value, const QColor &color, QWidget *parent,
                  QWidget *trailing = nullptr)
{
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel *caption = OverviewWidgets::text(label + QStringLiteral(": "), OverviewWidgets::captionFont(),
                                            AppTheme::secondaryText(), item);
    caption->setObjectName(QStringLiteral("overviewDayCaption"));
    row->addWidget(caption);
    QLabel *shown = OverviewWidgets::line(value, OverviewWidgets::valueFont(), color, item);
    shown->setObjectName(QStringLiteral("overviewDayValue"));
    row->addWidget(shown, 1);
    if (trailing) {
        trailing->setParent(item);
        row->addWidget(trailing);
    }
    return item;
}

} // namespace

OverviewDayBox::OverviewDayBox(const AccountOverview &item, const OverviewDailyRow &row,
                               const OverviewDailyRow *previous, AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("overviewDayBox"));
    setProperty("dateKey", row.dateKey);
    const double rate = model->correctedDailyRate(item.accountId, row);
    const bool rateAlarm = OverviewRates::isRateAlarm(rate);
    const bool drawdownAlarm = OverviewRates::isDrawdownAlarm(row, previous);
    m_alarm = rateAlarm || drawdownAlarm;

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(keyValue(QStringLiteral("日期"), row.dateStr, OverviewRates::neutral(), this), 0, 0);
    grid->addWidget(keyValue(QStringLiteral("今日盈亏"), OverviewFormat::pct(rate),
                             rateAlarm ? AppTheme::alarmText() : OverviewRates::signColor(rate), this),
                    0, 1);
    grid->addWidget(keyValue(QStringLiteral("盈亏金额"), OverviewFormat::money(row.dailyProfit),
                             OverviewRates::signColor(row.dailyProfit), this),
                    0, 2);
    grid->addWidget(keyValue(QStringLiteral("最大回撤"), OverviewFormat::pct(row.drawdownRate),
                             drawdownAlarm ? AppTheme::alarmText() : OverviewRates::drawdownColor(row.drawdownRate),
                             this),
                    1, 0);
    grid->addWidget(keyValue(QStringLiteral("回撤金额"), OverviewFormat::money(row.drawdownAmount),
                             OverviewRates::signColor(row.drawdownAmount), this),
                    1, 1);
    grid->addWidget(keyValue(QStringLiteral("总仓位"), OverviewFormat::ratio(row.positionRatio),
                             OverviewRates::neutral(), this, buildMark(item.accountId, row.dateKey)),
                    1, 2);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
}

QList<OverviewDayBox *> OverviewDayBox::listOf(const AccountOverview &item, std::optional<int> limit,
                                               AccountOverviewModel *model, QWidget *parent)
{
    const qsizetype listed = limit ? std::min<qsizetype>(*limit, item.rows.size()) : item.rows.size();
    return newestOf(item, listed, listed, model, parent);
}

QList<OverviewDayBox *> OverviewDayBox::firstOf(const AccountOverview &item, qsizetype count,
                                                AccountOverviewModel *model, QWidget *parent)
{
    return newestOf(item, std::min(count, item.rows.size()), item.rows.size(), model, parent);
}

QList<OverviewDayBox *> OverviewDayBox::newestOf(const AccountOverview &item, qsizetype count, qsizetype listed,
                                                 AccountOverviewModel *model, QWidget *parent)
{
    const qsizetype last = item.rows.size() - 1;
    QList<OverviewDayBox *> boxes;
    for (qsizetype index = 0; index < count; ++index) {
        const OverviewDailyRow *previous = index + 1 < listed ? &item.rows.at(last - index - 1) : nullptr;
        boxes.append(new OverviewDayBox(item, item.rows.at(last - index), previous, model, parent));
    }
    return boxes;
}

// Confirmed: a blue check that does nothing; not yet: a grey one that confirms the day.
QWidget *OverviewDayBox::buildMark(qint64 accountId, qint64 dateKey)
{
    if (m_model->isConfirmed(accountId, dateKey)) {
        QLabel *done = OverviewWidgets::icon(OverviewIcons::Shape::CheckCircle, AppTheme::accent(), 16);
        done->setObjectName(QStringLiteral("overviewDayConfirmed"));
        done->setToolTip(QStringLiteral("已确认"));
        return done;
    }
    auto *confirm = new QToolButton;
    confirm->setObjectName(QStringLiteral("overviewDayConfirm"));
    confirm->setAutoRaise(true);
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setToolTip(QStringLiteral("确认今日账户情况"));
    confirm->setIcon(
        QIcon(OverviewIcons::pixmap(OverviewIcons::Shape::CheckCircleOutline, AppTheme::disabledText(), 16)));
    confirm->setIconSize(QSize(16, 16));
    connect(confirm, &QToolButton::clicked, m_model,
            [model = m_model, accountId, dateKey] { model->toggleConfirmation(accountId, dateKey); });
    return confirm;
}

void OverviewDayBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(outline, m_alarm ? AppTheme::alarmBackground() : AppTheme::subtleBackground());
    painter.setPen(QPen(m_alarm ? AppTheme::alarmBorder() : AppTheme::divider(), 1));
    painter.drawPath(outline);
}
