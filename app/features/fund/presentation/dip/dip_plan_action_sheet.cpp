/*
 * Offers the actions for one plan as a column of buttons and hands back the name of the one
 * clicked. The constructor reads the plan once to choose and word the entries, and the sheet keeps
 * no copy of it. Each button made by entry() closes the sheet with its action string, which
 * choose() returns after its wait. The sheet changes nothing in the plan itself; carrying out the
 * action is left to the caller.
 */
#include "features/fund/presentation/dip/dip_plan_action_sheet.h"

#include "shared/theme/app_theme.h"
#include "features/fund/domain/dip_plan_record.h"
#include "features/fund/domain/dip_plan_texts.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<std::optional<QString>> DipPlanActionSheet::choose(QWidget *context, QJsonObject plan)
{
    auto *sheet = new DipPlanActionSheet(context, plan);
    const QVariant chosen = co_await sheet->showForResult();
    // An invalid result means the sheet closed without any entry being clicked.
    if (!chosen.isValid())
        co_return std::nullopt;
    co_return chosen.toString();
}

DipPlanActionSheet::DipPlanActionSheet(QWidget *context, const QJsonObject &plan)
    : OverlayDialog(context, {.maxWidth = sheetWidth})
{
    setObjectName(QStringLiteral("DipPlanActionSheet"));
    QWidget *panel = FundDialogParts::roundedPanel(QStringLiteral("dipActionPanel"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(6);
    QLabel *title = TextLabel::create(QStringLiteral("定投计划操作"), AppTheme::TextStyle::Subtitle);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(FundDialogParts::titleBar(title, this));
    layout->addWidget(Divider::horizontal());

    // The ordinary entries share this colour; recording a payment stands out in the accent colour
    // and deleting in red.
    const QColor plain = AppTheme::textColor(AppTheme::TextStyle::Body);
    layout->addWidget(entry(QStringLiteral("paid"), QStringLiteral("记本期已投"), DipPlanTexts::paidExplanation(plan),
                            AppTheme::accent()));
    // One of the two entries is shown, never both, so the sheet has four entries in either state.
    if (DipPlanRecord::isPaused(plan))
        layout->addWidget(entry(QStringLiteral("resume"), QStringLiteral("恢复定投"),
                                QStringLiteral("恢复后重新按周期推算下次定投时间"), plain));
    else
        layout->addWidget(entry(QStringLiteral("pause"), QStringLiteral("暂停"),
                                QStringLiteral("暂停后不再自动推算下次转入时间"), plain));
    layout->addWidget(entry(QStringLiteral("edit"), QStringLiteral("修改"), QStringLiteral("回填当前计划配置进行编辑"),
                            plain));
    layout->addWidget(entry(QStringLiteral("delete"), QStringLiteral("删除"),
                            QStringLiteral("删除后历史定投统计数据将清空，无法恢复"), AppTheme::errorRed()));
    // Set last, once the panel holds its title bar and all entries.
    setPanel(panel);
}

// Builds a button with a heading above its explanation and an arrow at the right. The action
// string has two uses: it ends the button's object name, as in "action_paid", and it is the result
// of a click, so changing it affects the caller's handling.
QPushButton *DipPlanActionSheet::entry(const QString &action, const QString &title, const QString &explanation,
                                       const QColor &titleColor)
{
    QPushButton *button = FundDialogParts::cardButton(QStringLiteral("action_") + action, AppTheme::surface(),
                                                      AppTheme::surface(), 8);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(10, 8, 8, 8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *heading = TextLabel::create(title, AppTheme::TextStyle::BodyStrong);
    heading->setObjectName(QStringLiteral("entryTitle"));
    FundDialogParts::setTextColor(heading, titleColor);
    texts->addWidget(heading);
    QLabel *note = TextLabel::coloured(explanation, AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    note->setObjectName(QStringLiteral("entryExplanation"));
    FundDialogParts::setTextColor(note, AppTheme::secondaryText());
    texts->addWidget(note);
    // The stretch gives the texts all spare width, which pushes the arrow to the right edge.
    layout->addLayout(texts, 1);
    layout->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::ChevronRight, AppTheme::secondaryText(), 16));
    // The action is captured by value, since the reference passed in does not outlive the
    // constructor's call while the click comes later.
    connect(button, &QPushButton::clicked, this, [this, action] { pop(action); });
    return button;
}
