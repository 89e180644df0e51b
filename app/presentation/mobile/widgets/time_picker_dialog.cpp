/*
 * Builds the body of the trade time dialog, shows it and turns the outcome into a `Choice`. pick()
 * parses the given date and hands it with the period to a TradeTimeForm, which holds both as its
 * state; taps on the toggle and answers from the date picker change that state first and then
 * redraw the matching widget from it. The confirm action reads the form and pops the dialog with
 * the two texts as a string list, which pick() unpacks once its await resumes.
 */
#include "presentation/mobile/widgets/time_picker_dialog.h"

#include "shared/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/date_utils.h"
#include "domain/entities/trade_day_range.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/date_picker_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/segmented_toggle.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These two strings leave the file in `Choice::period`, so callers depend on their exact spelling.
const QString kBefore = QStringLiteral("before");
const QString kAfter = QStringLiteral("after");

// The dialog's content; it keeps the choice while the dialog is open.
class TradeTimeForm : public QWidget
{
public:
    // dayRow() and the toggle have to exist before the closing showDay() and showPeriod(), which
    // write through `m_dayBox` and `m_periods` without a null check.
    TradeTimeForm(QDate day, const QString &period)
        : m_day(day)
        , m_period(period)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(14);
        layout->addLayout(dayRow());
        m_periods = new SegmentedToggle({QStringLiteral("下午3点前"), QStringLiteral("下午3点后")}, this);
        m_periods->setObjectName(QStringLiteral("tradePeriod"));
        // Index 0 is the first label given to the toggle above, so the order of the labels and
        // this mapping must change together.
        connect(m_periods, &SegmentedToggle::tapped, this, [this](int index) {
            m_period = index == 0 ? kBefore : kAfter;
            showPeriod();
        });
        layout->addWidget(m_periods);
        auto *hint = TextLabel::sized(QStringLiteral("三点前按当日净值、三点后按下一交易日净值"),
                                      AppTheme::TextStyle::Caption,
                                      AppTheme::textColor(AppTheme::TextStyle::Caption), this);
        hint->setWordWrap(true);
        layout->addWidget(hint);
        showDay();
        showPeriod();
    }

    TimePickerDialog::Choice choice() const { return {m_day.toString(DateUtils::dayFormat), m_period}; }

private:
    QHBoxLayout *dayRow()
    {
        auto *row = new QHBoxLayout;
        row->addWidget(TextLabel::create(QStringLiteral("交易日期"), AppTheme::TextStyle::Body, this));
        row->addStretch();
        m_dayBox = new QToolButton(this);
        m_dayBox->setObjectName(QStringLiteral("tradeDayBox"));
        m_dayBox->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_dayBox->setIcon(PageIcons::pixmap(PageIcons::Shape::Calendar, AppTheme::accent(), 16));
        m_dayBox->setCursor(Qt::PointingHandCursor);
        m_dayBox->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: none;"
                                               " border-radius: 6px; padding: 4px 8px; }")
                                    .arg(AppTheme::accentTint().name(), AppTheme::accent().name()));
        connect(m_dayBox, &QToolButton::clicked, this, [this] { pickDay(); });
        row->addWidget(m_dayBox);
        return row;
    }

    // The click handler drops the returned task; a QCoro task runs on by itself, so the answer
    // still arrives here.
    QCoro::Task<> pickDay()
    {
        // The form can be destroyed while the picker is open, and the coroutine then resumes with
        // a dangling `this`. The guard lives in the coroutine's frame and is tested before any
        // member is touched.
        QPointer guard(this);
        // Every day a trade can bear: a row of 1999 opens on its own day, not on the first of 2000.
        QCoro::Task<std::optional<QDate>> picking = DatePickerDialog::pick(
            this, {.first = TradeDayRange::first(), .last = Clock::today(), .shown = m_day});
        const std::optional<QDate> picked = co_await std::move(picking);
        if (!guard || !picked)
            co_return;
        m_day = *picked;
        showDay();
    }

    void showDay() { m_dayBox->setText(m_day.toString(DateUtils::dayFormat)); }
    // Every period other than "after" selects segment 0.
    void showPeriod() { m_periods->setSelected(m_period == kAfter ? 1 : 0); }

    QDate m_day;
    QString m_period;
    QToolButton *m_dayBox = nullptr;
    SegmentedToggle *m_periods = nullptr;
};

} // namespace

QCoro::Task<std::optional<TimePickerDialog::Choice>> TimePickerDialog::pick(QWidget *context, const QString &date,
                                                                            const QString &period)
{
    // A text that does not parse, such as "2024-02-30", gives an invalid QDate, and the form then
    // starts on today.
    const QDate read = QDate::fromString(date, DateUtils::dayFormat);
    auto *form = new TradeTimeForm(read.isValid() ? read : Clock::today(), period);
    QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确定"), [form](OverlayDialog &dialog) {
             // The choice is copied out while the form is still on screen; pick() does not touch
             // `form` after its await.
             const Choice choice = form->choice();
             dialog.pop(QStringList{choice.date, choice.period});
         }}};
    QCoro::Task<QVariant> showing = AdaptiveDialog::show(context, QStringLiteral("选择交易时间"), form, actions);
    const QVariant chosen = co_await std::move(showing);
    if (!chosen.isValid())
        co_return std::nullopt;
    // The order is that of the list popped above: the date at 0, the period at 1.
    const QStringList parts = chosen.toStringList();
    co_return Choice{parts.value(0), parts.value(1)};
}
