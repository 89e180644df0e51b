#include "app_simple/widgets/buy_condition_section.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/flow_layout.h"
#include "app_simple/widgets/indicator_chip.h"
#include "core/utils/peer_text.h"
#include "core/utils/storage_utils.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kNoCondition = QStringLiteral("请选择买入条件");

// The condition's indicators in their order, each text once.
QStringList distinct(const QStringList &indicators)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &indicator : indicators) {
        if (!seen.contains(indicator)) {
            seen.insert(indicator);
            unique.append(indicator);
        }
    }
    return unique;
}

QStringList ticked(const QList<IndicatorChip *> &chips)
{
    QStringList texts;
    for (const IndicatorChip *chip : chips) {
        if (chip->isChecked())
            texts.append(chip->indicator());
    }
    return texts;
}

} // namespace

BuyConditionSection::BuyConditionSection(ApiService api, QWidget *parent)
    : QWidget(parent),
      m_api(std::move(api)),
      m_picker(new QPushButton(kNoCondition)),
      m_card(new QFrame),
      m_cardLayout(new QVBoxLayout(m_card))
{
    m_picker->setObjectName(QStringLiteral("conditionPicker"));
    m_picker->setMinimumHeight(34);
    m_picker->setCursor(Qt::PointingHandCursor);
    m_picker->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; }"));
    connect(m_picker, &QPushButton::clicked, this, &BuyConditionSection::openMenu);

    m_card->setObjectName(QStringLiteral("checklistCard"));
    m_card->setStyleSheet(QStringLiteral("#checklistCard { background: %1; border: 1px solid %2;"
                                         " border-radius: 8px; }")
                              .arg(AppTheme::subtleBackground().name(), AppTheme::divider().name()));
    m_cardLayout->setContentsMargins(12, 12, 12, 12);
    m_cardLayout->setSpacing(10);
    m_card->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(buildTitle());
    layout->addWidget(m_picker);
    layout->addWidget(m_card);
}

QWidget *BuyConditionSection::buildTitle()
{
    auto *title = new QWidget;
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *caption = TextLabel::plain(QStringLiteral("买入条件 *"));
    caption->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    auto *hint = TextLabel::plain(QStringLiteral("冲动买入可不选条件"));
    hint->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::secondaryText().name()));
    row->addWidget(caption);
    row->addWidget(hint);
    row->addStretch(1);
    return title;
}

QCoro::Task<> BuyConditionSection::loadConditions()
{
    QPointer<BuyConditionSection> guard(this);
    const ApiResult<QList<TradeCondition>> loaded = co_await m_api.getTradeConditions();
    if (!guard)
        co_return;
    if (!loaded) {
        emit loadFinished();
        co_return;
    }
    const std::optional<qint64> remembered = co_await StorageUtils::getLastBuyConditionId();
    if (!guard)
        co_return;
    m_conditions = *loaded;
    const auto isRemembered = [&](const TradeCondition &condition) { return condition.id == *remembered; };
    const bool rememberedListed = remembered && std::ranges::any_of(m_conditions, isRemembered);
    if (rememberedListed)
        choose(*remembered);
    emit loadFinished();
}

std::optional<qint64> BuyConditionSection::chosenId() const
{
    return chosen() ? m_chosenId : std::nullopt;
}

QStringList BuyConditionSection::tickedMarketIndicators() const
{
    return ticked(m_marketChips);
}

QStringList BuyConditionSection::tickedStockIndicators() const
{
    return ticked(m_stockChips);
}

void BuyConditionSection::openMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("conditionMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(m_picker->width());
    for (const TradeCondition &condition : m_conditions.mid(0, LeftOutNote::maxItems)) {
        QAction *item = menu->addAction(PeerText::bounded(condition.conditionName));
        if (m_chosenId == condition.id) {
            QFont emphasised = item->font();
            emphasised.setBold(true);
            item->setFont(emphasised);
        }
        const qint64 id = condition.id;
        // Chosen once the menu has gone, so the checklist is rebuilt under a closed menu.
        connect(item, &QAction::triggered, this,
                [this, id] { QTimer::singleShot(0, this, [this, id] { onConditionComboSelected(id); }); });
    }
    const qsizetype leftOut = m_conditions.size() - LeftOutNote::maxItems;
    if (leftOut > 0)
        menu->addAction(LeftOutNote::text(leftOut, QStringLiteral("个条件")))->setEnabled(false);
    menu->popup(m_picker->mapToGlobal(QPoint(0, m_picker->height())));
}

void BuyConditionSection::onConditionComboSelected(qint64 id)
{
    choose(id);
    StorageUtils::saveLastBuyConditionId(id);
}

void BuyConditionSection::choose(qint64 id)
{
    m_chosenId = id;
    rebuildChecklist();
}

const TradeCondition *BuyConditionSection::chosen() const
{
    if (!m_chosenId)
        return nullptr;
    for (const TradeCondition &condition : m_conditions) {
        if (condition.id == *m_chosenId)
            return &condition;
    }
    return nullptr;
}

void BuyConditionSection::rebuildChecklist()
{
    while (QLayoutItem *item = m_cardLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_marketChips.clear();
    m_stockChips.clear();
    const TradeCondition *condition = chosen();
    m_picker->setText(condition ? PeerText::bounded(condition->conditionName) : kNoCondition);
    m_card->setVisible(condition != nullptr);
    if (!condition)
        return;
    const QStringList market = distinct(condition->marketIndicators);
    const QStringList stock = distinct(condition->stockIndicators);
    if (!market.isEmpty())
        addGroup(buildGroup(QStringLiteral("大盘指标"), market, AppTheme::caution(), m_marketChips));
    if (!stock.isEmpty())
        addGroup(buildGroup(QStringLiteral("个股指标"), stock, AppTheme::fall(), m_stockChips));
}

// Shown at once, so the chips can be ticked as soon as the condition reads as chosen.
void BuyConditionSection::addGroup(QWidget *group)
{
    m_cardLayout->addWidget(group);
    group->show();
}

QWidget *BuyConditionSection::buildGroup(const QString &title, const QStringList &indicators,
                                         const QColor &colour, QList<IndicatorChip *> &chips)
{
    auto *group = new QWidget;
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *caption = TextLabel::plain(title);
    caption->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    layout->addWidget(caption);
    auto *chipArea = new QWidget;
    auto *flow = new FlowLayout(chipArea);
    for (const QString &indicator : indicators.mid(0, LeftOutNote::maxItems)) {
        auto *chip = new IndicatorChip(indicator, colour);
        flow->addWidget(chip);
        chips.append(chip);
    }
    layout->addWidget(chipArea);
    if (QLabel *leftOut
        = LeftOutNote::create(indicators.size() - LeftOutNote::maxItems, QStringLiteral("项指标")))
        layout->addWidget(leftOut);
    return group;
}
