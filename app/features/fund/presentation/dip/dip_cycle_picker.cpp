/*
 * Shows a dialog with a column of cycle buttons beside the days that fit the chosen cycle, and
 * hands back the confirmed pair. Each click changes m_choice first and then calls showChoice(),
 * which sets every checked state and the visible page from it, so the buttons never hold the
 * choice themselves. Confirming packs m_choice into a map that choose() unpacks after its wait.
 * The widgets are built once in the constructor and must exist before the first showChoice().
 */
#include "features/fund/presentation/dip/dip_cycle_picker.h"

#include "shared/theme/app_theme.h"
#include "features/fund/domain/dip_pay_dates.h"
#include "features/fund/domain/dip_plan_texts.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 400;
constexpr int kContentMaxHeight = 700;
// Added to the content width for the dialog's limit: 400 + 48 = 448, which leaves room around the
// fixed-width content.
constexpr int kCyclePanelPadding = 48;
constexpr int kGridColumns = 4;

// The values are page indexes of m_days, so their order has to match the order in which
// buildContent() inserts the pages.
enum DayPage { WeekDays, MonthDays, EveryDay };

QPushButton *choiceButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    // Qt flips a checkable button on every click, even one already chosen; showChoice() then puts
    // the right state back.
    button->setCheckable(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // a day or cycle instead of the dialog's action.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    // The accent colour fills %5, which serves both the text and the border of a checked button.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                         " border-radius: 6px; padding: 4px 6px; }"
                                         " QPushButton:checked { background: %4; color: %5; border-color: %5;"
                                         " font-weight: 600; }")
                              .arg(AppTheme::css(AppTheme::surface()),
                                   AppTheme::css(AppTheme::textColor(AppTheme::TextStyle::Body)),
                                   AppTheme::css(AppTheme::border()), AppTheme::css(AppTheme::accentTint()),
                                   AppTheme::css(AppTheme::accent())));
    return button;
}

} // namespace

// The position here is the index of the cycle's button, and the strings are the values stored in
// DipCycleChoice. showChoice() compares against "day" and "month" literally, so renaming either
// needs a change there too.
const QStringList DipCyclePicker::cycleTypes{QStringLiteral("week"), QStringLiteral("biweek"), QStringLiteral("month"),
                                             QStringLiteral("day")};

QCoro::Task<std::optional<DipCycleChoice>> DipCyclePicker::choose(QWidget *context, DipCycleChoice current)
{
    auto *picker = new DipCyclePicker(context, std::move(current));
    const QVariant confirmed = co_await picker->showForResult();
    // An invalid QVariant means the dialog ended without the confirm button's pop().
    if (!confirmed.isValid())
        co_return std::nullopt;
    // The keys must equal those the confirm button writes; a mismatch would silently give an empty
    // cycle and day 0.
    co_return DipCycleChoice{confirmed.toMap().value(QStringLiteral("cycleType")).toString(),
                             confirmed.toMap().value(QStringLiteral("executeDay")).toInt()};
}

DipCyclePicker::DipCyclePicker(QWidget *context, DipCycleChoice current)
    : OverlayDialog(context,
                    {.maxWidth = kContentWidth + kCyclePanelPadding, .maxHeight = kContentMaxHeight + 160}),
      m_choice(std::move(current))
{
    setObjectName(QStringLiteral("DipCyclePicker"));
    QPushButton *cancel = DialogPanel::textButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda reads m_choice when clicked, so it returns the latest selection rather than the
    // one the dialog opened with.
    auto *confirm = PlatformButton::dialogAction(QStringLiteral("确认"), [this] {
        pop(QVariantMap{{QStringLiteral("cycleType"), m_choice.cycleType},
                        {QStringLiteral("executeDay"), m_choice.executeDay}});
    });
    confirm->setObjectName(QStringLiteral("confirmButton"));
    setPanel(DialogPanel::build(DialogPanel::title(QStringLiteral("定投周期")), buildContent(), {cancel, confirm}));
    // Comes after buildContent(), which creates the stack and the buttons this call updates.
    showChoice();
}

QWidget *DipCyclePicker::buildContent()
{
    auto *content = new QWidget;
    content->setFixedWidth(kContentWidth);
    content->setMaximumHeight(kContentMaxHeight);
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *cycles = new QVBoxLayout;
    cycles->setSpacing(8);
    for (int index = 0; index < cycleTypes.size(); ++index) {
        QPushButton *button = choiceButton(DipPlanTexts::cycleLabel(cycleTypes.at(index)),
                                           QStringLiteral("cycle_") + cycleTypes.at(index));
        button->setFixedWidth(88);
        // The index is captured by value, as the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, index] { selectCycle(index); });
        cycles->addWidget(button);
        m_cycleButtons.append(button);
    }
    cycles->addStretch(1);
    layout->addLayout(cycles);

    QStringList weekLabels;
    for (int day = 1; day <= 7; ++day)
        weekLabels.append(DipPayDates::weekName(day));
    QStringList monthLabels;
    for (int day = 1; day <= 31; ++day)
        monthLabels.append(QString::number(day) + QStringLiteral(" 日"));
    m_days = new QStackedWidget;
    // This page serves both "week" and "biweek", whose days run from 1 to 7.
    m_days->insertWidget(WeekDays, buildDayGrid(weekLabels));
    m_days->insertWidget(MonthDays, buildDayGrid(monthLabels));
    QLabel *everyDay = TextLabel::coloured(QStringLiteral("每日定投"), AppTheme::TextStyle::Body,
                                           AppTheme::secondaryText());
    everyDay->setAlignment(Qt::AlignCenter);
    m_days->insertWidget(EveryDay, everyDay);
    layout->addWidget(m_days, 1);
    return content;
}

// Makes one checkable cell per label and files it under the weekly or monthly cells. Cells are
// appended in day order, so the cell at position i stands for day i + 1, which showChoice() relies
// on.
QWidget *DipCyclePicker::buildDayGrid(const QStringList &labels)
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The number of labels alone tells the two grids apart: 7 for the week, 31 for the month.
    const bool monthly = labels.size() > 7;
    for (int index = 0; index < labels.size(); ++index) {
        const int day = index + 1;
        QPushButton *cell = choiceButton(labels.at(index), QStringLiteral("day_%1").arg(day));
        connect(cell, &QPushButton::clicked, this, [this, day] { selectDay(day); });
        // Fills row by row: day 6 has index 5 and lands in row 1, column 1.
        layout->addWidget(cell, index / kGridColumns, index % kGridColumns);
        (monthly ? m_monthCells : m_weekCells).append(cell);
    }
    // rowCount() is one past the last used row, so an empty row takes the spare height and the
    // cells stay together at the top.
    layout->setRowStretch(layout->rowCount(), 1);
    return grid;
}

// Another cycle starts again at its first day.
void DipCyclePicker::selectCycle(int index)
{
    m_choice.cycleType = cycleTypes.at(index);
    // Keeps the day valid for the new cycle: day 31 of a month would have no cell in the week
    // grid.
    m_choice.executeDay = 1;
    showChoice();
}

void DipCyclePicker::selectDay(int day)
{
    m_choice.executeDay = day;
    showChoice();
}

void DipCyclePicker::showChoice()
{
    // A cycle type not in the list gives -1, so no cycle button is checked.
    const qsizetype current = cycleTypes.indexOf(m_choice.cycleType);
    for (int index = 0; index < m_cycleButtons.size(); ++index)
        m_cycleButtons.at(index)->setChecked(index == current);
    if (m_choice.cycleType == QLatin1String("day"))
        m_days->setCurrentIndex(EveryDay);
    else
        m_days->setCurrentIndex(m_choice.cycleType == QLatin1String("month") ? MonthDays : WeekDays);
    // Both grids are updated although only one is visible. Day 15 checks the monthly cell at
    // position 14 and no weekly cell.
    for (int index = 0; index < m_weekCells.size(); ++index)
        m_weekCells.at(index)->setChecked(index + 1 == m_choice.executeDay);
    for (int index = 0; index < m_monthCells.size(); ++index)
        m_monthCells.at(index)->setChecked(index + 1 == m_choice.executeDay);
}
