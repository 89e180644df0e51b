/*
 * Lays out one plan as a clickable card: title and state on top, two figures in the middle, then
 * the rule and the next date. Everything is read from the plan's JSON in the constructor, with the
 * wording left to DipPlanTexts and the reading of values to DipPlanRecord. The labels are not
 * updated afterwards, so a changed plan needs a new card. The paused state is read once and
 * decides both the chip and the look of the next date.
 */
#include "features/fund/presentation/dip/dip_plan_card.h"

#include "shared/theme/app_theme.h"
#include "features/fund/domain/dip_plan_record.h"
#include "features/fund/domain/dip_plan_texts.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Puts a value above its caption. The object name goes to the value label rather than the box, so
// a lookup by that name finds the text itself.
QWidget *figure(const QString &value, const QString &caption, const QString &objectName)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel *shown = TextLabel::create(value, AppTheme::TextStyle::Subtitle);
    shown->setObjectName(objectName);
    layout->addWidget(shown);
    layout->addWidget(TextLabel::coloured(caption, AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    return box;
}

QLabel *stateChip(bool paused)
{
    // The muted pair of colours marks a paused plan and the accent pair a running one; text and
    // ground have to be chosen together to stay readable.
    const QColor color = paused ? AppTheme::secondaryText() : AppTheme::accent();
    const QColor ground = paused ? AppTheme::subtleBackground() : AppTheme::accentTint();
    QLabel *chip = TextLabel::styled(paused ? QStringLiteral("已暂停") : QStringLiteral("进行中"),
                                     QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 2px 8px;")
                                         .arg(AppTheme::css(color), AppTheme::css(ground)),
                                     nullptr, Qt::AlignCenter);
    chip->setObjectName(QStringLiteral("stateChip"));
    chip->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    return chip;
}

} // namespace

DipPlanCard::DipPlanCard(const QJsonObject &plan, bool oneFund, int index, QWidget *parent)
    : FundCardButton(parent), m_plan(plan)
{
    // The index gives each card a name of its own, such as "planCard0", which the style sheet
    // below uses as its selector.
    const QString name = QStringLiteral("planCard%1").arg(index);
    setObjectName(name);
    // Selecting by object name keeps the border and background on the card; Qt passes a parent's
    // style sheet on to its children, so a bare rule would reach them too.
    setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }"
                                 " QPushButton#%1:hover { border-color: %4; }")
                      .arg(name, AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::divider()),
                           AppTheme::css(AppTheme::accent().lighter(150))));
    const bool paused = DipPlanRecord::isPaused(plan);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::Repeat, AppTheme::accent(), 18));
    // The title takes the stretch and may be shortened, so a long one leaves the chip its place in
    // the row.
    auto *title = new ElidedLabel(DipPlanTexts::cardTitle(plan, oneFund));
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    top->addWidget(title, 1);
    top->addWidget(stateChip(paused));
    layout->addLayout(top);

    auto *figures = new QHBoxLayout;
    figures->setSpacing(16);
    // This figure and the paid count below have the same stretch of 1, so they share the spare
    // width equally around the dividing line.
    figures->addWidget(figure(DipPlanTexts::money(DipPlanRecord::totalAmount(plan)), QStringLiteral("累计定投 (元)"),
                              QStringLiteral("totalAmount")),
                       1);
    // A plain frame, one pixel wide and coloured by its background, serves as the vertical line.
    auto *between = new QFrame;
    between->setFixedWidth(1);
    between->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppTheme::css(AppTheme::divider())));
    figures->addWidget(between);
    figures->addWidget(figure(QString::number(DipPlanRecord::wholeNumber(plan.value(QLatin1String("paidCount")))),
                              QStringLiteral("已投期数"), QStringLiteral("paidCount")),
                       1);
    layout->addLayout(figures);
    layout->addWidget(Divider::horizontal());

    QLabel *rule = TextLabel::create(DipPlanTexts::ruleLine(plan), AppTheme::TextStyle::Body);
    rule->setObjectName(QStringLiteral("ruleLine"));
    layout->addWidget(rule);
    QLabel *next = TextLabel::create(DipPlanTexts::nextDateLine(plan), AppTheme::TextStyle::Caption);
    next->setObjectName(QStringLiteral("nextDateLine"));
    // Starts from the label's own font and changes only the strike-out, so the caption size and
    // weight are kept.
    QFont nextFont = next->font();
    nextFont.setStrikeOut(paused);
    next->setFont(nextFont);
    // The date of a paused plan stays on the card, but struck through and in the disabled colour,
    // to show that it does not currently apply.
    FundDialogParts::setTextColor(next, paused ? AppTheme::disabledText() : AppTheme::textColor(AppTheme::TextStyle::Body));
    layout->addWidget(next);
}
