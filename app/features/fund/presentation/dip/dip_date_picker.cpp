/*
 * Lists candidate dates as rows of which at most one is ticked, and hands back the confirmed one.
 * The selection is an index into m_candidates, and m_rows holds the row buttons in the same order,
 * so one index serves both lists. select() is the single place that changes the selection and its
 * display, at opening as well as on a click. choose() waits for the dialog and turns its result
 * into a date or none.
 */
#include "features/fund/presentation/dip/dip_date_picker.h"

#include "shared/theme/app_theme.h"
#include "features/fund/domain/dip_plan_texts.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDateContentWidth = 400;
constexpr int kDateContentMaxHeight = 700;
constexpr int kDatePanelPadding = 48;

} // namespace

QCoro::Task<std::optional<qint64>> DipDatePicker::choose(QWidget *context, QList<qint64> candidates,
                                                        std::optional<qint64> current)
{
    auto *picker = new DipDatePicker(context, std::move(candidates), current);
    const QVariant confirmed = co_await picker->showForResult();
    // Both the cancel button and a confirmation with no selection end in reject(), and no date
    // comes back.
    if (!confirmed.isValid())
        co_return std::nullopt;
    co_return confirmed.toLongLong();
}

DipDatePicker::DipDatePicker(QWidget *context, QList<qint64> candidates, std::optional<qint64> current)
    : OverlayDialog(context, {.maxWidth = kDateContentWidth + kDatePanelPadding, .maxHeight = kDateContentMaxHeight + 160}),
      m_candidates(std::move(candidates))
{
    setObjectName(QStringLiteral("DipDatePicker"));
    // indexOf() gives -1 for a current date that is not among the candidates, so no row is ticked.
    // Without a current date the first row is taken, or -1 when the list is empty.
    m_selected = current ? m_candidates.indexOf(*current) : (m_candidates.isEmpty() ? -1 : 0);
    QPushButton *cancel = DialogPanel::textButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *confirm = PlatformButton::dialogAction(QStringLiteral("确认"), [this] {
        // Keeps -1 from being used as an index into the candidates.
        if (m_selected < 0)
            reject();
        else
            pop(m_candidates.at(m_selected));
    });
    confirm->setObjectName(QStringLiteral("confirmButton"));
    setPanel(DialogPanel::build(DialogPanel::title(QStringLiteral("定投时间")), buildContent(), {cancel, confirm}));
    // Must follow buildContent(), because it walks the rows created there; before that it would
    // find none to tick.
    select(m_selected);
}

QWidget *DipDatePicker::buildContent()
{
    auto *content = new QWidget;
    content->setFixedWidth(kDateContentWidth);
    content->setMaximumHeight(kDateContentMaxHeight);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (qsizetype index = 0; index < m_candidates.size(); ++index) {
        QPushButton *row = FundDialogParts::cardButton(QStringLiteral("dateRow%1").arg(index), AppTheme::surface(),
                                                       AppTheme::surface(), 6);
        row->setCheckable(true);
        row->setMinimumHeight(40);
        // Appended to the style the button already has, so those rules stay in force. The selector
        // names this row's object name, so it must match the name given on creation.
        row->setStyleSheet(row->styleSheet()
                           + QStringLiteral(" QPushButton#dateRow%1:checked { background: %2; }")
                                 .arg(index)
                                 .arg(AppTheme::css(AppTheme::accentTint())));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(12, 0, 12, 0);
        QLabel *text = TextLabel::create(DipPlanTexts::dateWithWeek(m_candidates.at(index)), AppTheme::TextStyle::Body);
        text->setObjectName(QStringLiteral("dateText"));
        rowLayout->addWidget(text, 1);
        QLabel *tick = FundDialogParts::icon(FundScreenIcons::Shape::Check, AppTheme::accent(), 18);
        tick->setObjectName(QStringLiteral("tick"));
        // The tick keeps its space while hidden, so a date text does not change width when its row
        // is selected.
        QSizePolicy keepPlace = tick->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        tick->setSizePolicy(keepPlace);
        rowLayout->addWidget(tick);
        // Each row hands over its own index, captured by value.
        connect(row, &QPushButton::clicked, this, [this, index] { select(index); });
        layout->addWidget(row);
        m_rows.append(row);
    }
    layout->addStretch(1);
    return content;
}

void DipDatePicker::select(qsizetype index)
{
    m_selected = index;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        // Every row is set, not just the clicked one: Qt toggles a checkable button by itself, and
        // clicking the selected row would otherwise leave it unchecked.
        m_rows.at(row)->setChecked(row == index);
        // The lookup depends on the object name given in buildContent(); the result is used
        // without a null check, so the two must stay equal.
        m_rows.at(row)->findChild<QLabel *>(QStringLiteral("tick"))->setVisible(row == index);
    }
}
