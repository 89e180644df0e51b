/*
 * Shows one day of an account as a rounded panel of six captioned values and a confirmation mark.
 * The constructor works out the texts, colours and alarm once; a grid layout then gives each value
 * a place, and painting reads the places back by the same index. The mark is a real widget, so it
 * can be clicked, and is swapped when the model's answer changes. Static functions make the boxes
 * of an account from its newest row backwards.
 */
#include "features/dashboard/presentation/overview/overview_day_box.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_rates.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace {

// The place of one labelled value in the box's grid: sized as the label with ": " in small grey and the
// value after it (cut with an ellipsis, as wide as the place leaves it) would be as widgets; the box
// paints both into the place the layout gives it. Two hundred boxes of six values each as widgets of
// their own took the window's thread over 100 ms to make and as long again to show.
class KeyValueItem : public QLayoutItem
{
public:
    KeyValueItem(int captionWidth, int height) : m_hint(captionWidth, height) {}

    QSize sizeHint() const override { return m_hint; }
    // The minimum covers the caption alone, so a long value is cut in a narrow box instead of
    // forcing the box wider.
    QSize minimumSize() const override { return m_hint; }
    // Unbounded, so that the column stretch can widen the place beyond its caption; that extra
    // width is where the value is painted.
    QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Layouts give no room to an item that reports itself empty, and this one has no widget to
    // speak for it.
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect &rect) override { m_geometry = rect; }
    QRect geometry() const override { return m_geometry; }

private:
    QSize m_hint;
    QRect m_geometry;
};

} // namespace

// `previous` may be null and is used only during construction, as are `item` and `row`: the box
// keeps the finished texts, the account id and the day key. Later changes to the row therefore
// need a new box; only the mark can be refreshed. The model pointer is kept and must outlive the
// box.
OverviewDayBox::OverviewDayBox(const AccountOverview &item, const OverviewDailyRow &row,
                               const OverviewDailyRow *previous, AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_accountId(item.accountId), m_dateKey(row.dateKey)
{
    setObjectName(QStringLiteral("overviewDayBox"));
    setProperty("dateKey", row.dateKey);
    const double rate = model->correctedDailyRate(item.accountId, row);
    const bool rateAlarm = OverviewRates::isRateAlarm(rate);
    const bool drawdownAlarm = OverviewRates::isDrawdownAlarm(row, previous);
    // Either alarm colours the whole box, while the alarm text colour goes only to the figure that
    // caused it.
    m_alarm = rateAlarm || drawdownAlarm;
    m_figures = {
        {QStringLiteral("日期"), row.dateStr, OverviewRates::neutral()},
        {QStringLiteral("今日盈亏"), OverviewFormat::pct(rate),
         rateAlarm ? AppTheme::alarmText() : OverviewRates::signColor(rate)},
        {QStringLiteral("盈亏金额"), OverviewFormat::money(row.dailyProfit), OverviewRates::signColor(row.dailyProfit)},
        {QStringLiteral("最大回撤"), OverviewFormat::pct(row.drawdownRate),
         drawdownAlarm ? AppTheme::alarmText() : OverviewRates::drawdownColor(row.drawdownRate)},
        {QStringLiteral("回撤金额"), OverviewFormat::money(row.drawdownAmount),
         OverviewRates::signColor(row.drawdownAmount)},
        {QStringLiteral("总仓位"), OverviewFormat::ratio(row.positionRatio), OverviewRates::neutral()},
    };
    buildGrid();
}

// Two lines of three places of equal stretch; the last place shares its cell with the mark.
void OverviewDayBox::buildGrid()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    const QFontMetrics captions(OverviewWidgets::captionFont());
    // One height for all places, the taller of the two fonts, keeps caption and value on a common
    // centre line.
    const int height = std::max(captions.height(), QFontMetrics(OverviewWidgets::valueFont()).height());
    for (int index = 0; index < m_figures.size(); ++index) {
        auto *place = new KeyValueItem(captions.horizontalAdvance(captionText(m_figures.at(index))), height);
        m_places.append(place);
        if (index + 1 < m_figures.size()) {
            grid->addItem(place, index / 3, index % 3);
            continue;
        }
        // The last value has the confirmation mark after it.
        m_markLine = new QHBoxLayout;
        // Once inside the box's grid, the line makes the box the parent of the mark, which
        // `buildMark` creates without one.
        grid->addLayout(m_markLine, index / 3, index % 3);
        m_markLine->setContentsMargins(0, 0, 0, 0);
        m_markLine->setSpacing(0);
        m_markLine->addItem(place);
        // The place takes the spare width, so the mark keeps its own size at the right end.
        m_markLine->setStretch(0, 1);
        m_mark = buildMark();
        m_markLine->addWidget(m_mark);
    }
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
}

// Compares with the bare caption, without the ": " added for display, and hands out a copy.
std::optional<OverviewDayBox::Figure> OverviewDayBox::figure(const QString &caption) const
{
    for (const Figure &each : m_figures) {
        if (each.caption == caption)
            return each;
    }
    return std::nullopt;
}

// Both the measuring in `buildGrid` and the painting use this text; if they differed, the reserved
// width would no longer fit the caption.
QString OverviewDayBox::captionText(const Figure &figure)
{
    return figure.caption + QStringLiteral(": ");
}

QList<OverviewDayBox *> OverviewDayBox::listOf(const AccountOverview &item, std::optional<int> limit,
                                               AccountOverviewModel *model, QWidget *parent)
{
    const qsizetype listed = limit ? std::min<qsizetype>(*limit, item.rows.size()) : item.rows.size();
    return newestOf(item, listed, listed, model, parent);
}

// `index` must lie between 0 and the row count less one. With 10 rows, index 3 shows row 6 and
// compares it with row 5; the oldest row has nothing to compare with.
OverviewDayBox *OverviewDayBox::newest(const AccountOverview &item, qsizetype index, AccountOverviewModel *model,
                                       QWidget *parent)
{
    const qsizetype at = item.rows.size() - 1 - index;
    const OverviewDailyRow *previous = at > 0 ? &item.rows.at(at - 1) : nullptr;
    return new OverviewDayBox(item, item.rows.at(at), previous, model, parent);
}

QList<OverviewDayBox *> OverviewDayBox::newestOf(const AccountOverview &item, qsizetype count, qsizetype listed,
                                                 AccountOverviewModel *model, QWidget *parent)
{
    const qsizetype last = item.rows.size() - 1;
    QList<OverviewDayBox *> boxes;
    for (qsizetype index = 0; index < count; ++index) {
        // The comparison stops at the cut, not at the account's oldest row. With 10 rows and 3
        // listed, the boxes show rows 9, 8 and 7, and row 7 gets no previous row although row 6
        // exists.
        const OverviewDailyRow *previous = index + 1 < listed ? &item.rows.at(last - index - 1) : nullptr;
        boxes.append(new OverviewDayBox(item, item.rows.at(last - index), previous, model, parent));
    }
    return boxes;
}

// Confirmed: a blue check that does nothing; not yet: a grey one that confirms the day.
QWidget *OverviewDayBox::buildMark()
{
    const qint64 accountId = m_accountId;
    const qint64 dateKey = m_dateKey;
    // Remembers what the mark is about to show, which `refreshMark` later compares with the model.
    m_confirmed = m_model->isConfirmed(accountId, dateKey);
    if (m_confirmed) {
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
    // The click only tells the model; the mark itself changes when `refreshMark` is next called.
    // The lambda holds the ids by value and does not touch the box, and with the model as context
    // the connection ends when the model is destroyed.
    connect(confirm, &QToolButton::clicked, m_model,
            [model = m_model, accountId, dateKey] { model->toggleConfirmation(accountId, dateKey); });
    return confirm;
}

// The old mark may be the one just clicked: it goes later.
void OverviewDayBox::refreshMark()
{
    if (m_model->isConfirmed(m_accountId, m_dateKey) == m_confirmed)
        return;
    QWidget *fresh = buildMark();
    // `replaceWidget` hands back the layout item of the old mark, which the caller must delete;
    // the widget itself is not deleted with it.
    delete m_markLine->replaceWidget(m_mark, fresh);
    // Out of the layout, the old mark is still a child of the box and would stay visible over the
    // new one until its deferred deletion.
    m_mark->hide();
    m_mark->deleteLater();
    m_mark = fresh;
}

void OverviewDayBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset puts the one-pixel edge on whole pixels and keeps it inside the widget.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(outline, m_alarm ? AppTheme::alarmBackground() : AppTheme::subtleBackground());
    painter.setPen(QPen(m_alarm ? AppTheme::alarmBorder() : AppTheme::divider(), 1));
    painter.drawPath(outline);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintFigures(painter);
}

// Each caption at the left of its place, its value in the rest, both centred on the place's height.
void OverviewDayBox::paintFigures(QPainter &painter) const
{
    const QFont captionFont = OverviewWidgets::captionFont();
    const QFont valueFont = OverviewWidgets::valueFont();
    const QFontMetrics captionMetrics(captionFont);
    const QFontMetrics valueMetrics(valueFont);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    for (int index = 0; index < m_figures.size(); ++index) {
        const Figure &figure = m_figures.at(index);
        const QRect place = m_places.at(index)->geometry();
        const QString caption = captionText(figure);
        // A place narrower than its caption cuts the caption and leaves the value no width.
        // Otherwise a place 120 wide with a caption of 50 leaves 70 for the value, which is
        // shortened to fit.
        const int captionWidth = std::min(captionMetrics.horizontalAdvance(caption), place.width());
        painter.setFont(captionFont);
        painter.setPen(AppTheme::secondaryText());
        painter.drawText(QRect(place.left(), place.top(), captionWidth, place.height()), flags, caption);
        const QRect value = place.adjusted(captionWidth, 0, 0, 0);
        painter.setFont(valueFont);
        painter.setPen(figure.color);
        painter.drawText(value, flags, valueMetrics.elidedText(figure.value, Qt::ElideRight, value.width()));
    }
}
