/*
 * Lets the user pick one buy condition and tick its indicators, shown as chips in a card under the
 * picker button. Loading fills the list of conditions and restores the remembered choice; a pick
 * in the pop-up goes the same way through choose(), which rebuilds the card. The choice is held as
 * an id and looked up in the loaded list when needed, so an id that is not listed reads as no
 * choice. Ticks live in the chip runs themselves, and the two run lists are how they are read
 * back.
 */
#include "app_simple/widgets/buy_condition_section.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/indicator_chip_run.h"
#include "core/utils/storage_utils.h"
#include "shared/widgets/condition_list_model.h"
#include "shared/widgets/elided_button.h"
#include "shared/widgets/search_list_popup.h"
#include "shared/widgets/scroll_feed.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kNoCondition = QStringLiteral("请选择买入条件");
// The chips a run paints; the checklist makes a run at a time as the user scrolls toward its end: a
// condition may hold hundreds of thousands of indicators, and a chip each at once held the window.
constexpr int kChecklistChipsPerRun = 100;
// Between two runs, as between two lines of chips.
constexpr int kChecklistRunSpacing = 8;

// The condition's indicators in their order, each text once.
QStringList distinct(const QStringList &indicators)
{
    // The set answers whether a text was seen and the list keeps the order: A, B, A gives A, B.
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

QStringList ticked(const QList<QPointer<IndicatorChipRun>> &runs)
{
    QStringList texts;
    // A run that has been deleted leaves a null pointer in the list, which is skipped.
    for (const IndicatorChipRun *run : runs) {
        if (run)
            texts.append(run->tickedIndicators());
    }
    return texts;
}

} // namespace

BuyConditionSection::BuyConditionSection(ApiService api, QWidget *parent)
    : QWidget(parent),
      m_api(std::move(api)),
      m_picker(new ElidedButton(kNoCondition)),
      m_card(new QFrame),
      m_cardLayout(new QVBoxLayout(m_card))
{
    m_picker->setObjectName(QStringLiteral("conditionPicker"));
    m_picker->setMinimumHeight(34);
    m_picker->setCursor(Qt::PointingHandCursor);
    m_picker->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; }"));
    // The placeholder is no name to read whole.
    m_picker->setToolTip(QString());
    connect(m_picker, &QPushButton::clicked, this, &BuyConditionSection::openPicker);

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
    // The section may be destroyed while either wait below is suspended, so the guard is tested
    // after each one before a member is touched. When it has gone, nothing is emitted either.
    QPointer<BuyConditionSection> guard(this);
    const ApiResult<QList<TradeCondition>> loaded = co_await m_api.getTradeConditions();
    if (!guard)
        co_return;
    if (!loaded) {
        // A failed load still reports that it finished, and leaves the conditions and the choice
        // as they were.
        emit loadFinished();
        co_return;
    }
    const std::optional<qint64> remembered = co_await StorageUtils::getLastBuyConditionId();
    if (!guard)
        co_return;
    m_conditions = *loaded;
    // Reads the optional without a test, so it may run only behind the `remembered &&` of the next
    // line.
    const auto isRemembered = [&](const TradeCondition &condition) { return condition.id == *remembered; };
    const bool rememberedListed = remembered && std::ranges::any_of(m_conditions, isRemembered);
    // Goes to choose() directly, since this id came from storage and needs no saving again. A
    // remembered condition the server no longer lists changes nothing.
    if (rememberedListed)
        choose(*remembered);
    emit loadFinished();
}

std::optional<qint64> BuyConditionSection::chosenId() const
{
    // Tested through chosen(), so an id without a listed condition is not given out.
    return chosen() ? m_chosenId : std::nullopt;
}

QStringList BuyConditionSection::tickedMarketIndicators() const
{
    return ticked(m_marketRuns);
}

QStringList BuyConditionSection::tickedStockIndicators() const
{
    return ticked(m_stockRuns);
}

void BuyConditionSection::openPicker()
{
    // Made afresh for each opening from the conditions loaded by then; the pop-up becomes its
    // parent below and so deletes it.
    auto *model = new ConditionListModel;
    model->setConditions(m_conditions);
    const TradeCondition *current = chosen();
    model->setMarked(current ? std::optional(current->id) : std::nullopt);
    const int currentRow = current ? model->rowOf(current->id) : -1;
    const SearchListPopup::Texts texts{QStringLiteral("conditionChoice"), QStringLiteral("搜索条件名称"),
                                       QStringLiteral("共 %1 个条件").arg(model->rowCount())};
    // Chosen once the picker has gone, so the checklist is rebuilt under a closed pop-up.
    auto *picker = new SearchListPopup(m_picker, model, texts, [this, model](int row) {
        // The id is read now, while the model still exists; the delayed call carries the id alone.
        // With `this` as the timer's context, the call is dropped if the section goes first.
        const qint64 id = model->index(row).data(ConditionListModel::idRole).toLongLong();
        QTimer::singleShot(0, this, [this, id] { onConditionComboSelected(id); });
    });
    model->setParent(picker);
    picker->popUp(currentRow);
}

void BuyConditionSection::onConditionComboSelected(qint64 id)
{
    choose(id);
    StorageUtils::saveLastBuyConditionId(id);
}

void BuyConditionSection::choose(qint64 id)
{
    // Set before the rebuild, which finds the condition to show through it.
    m_chosenId = id;
    rebuildChecklist();
}

const TradeCondition *BuyConditionSection::chosen() const
{
    // The result points into m_conditions, so it must not be kept once that list is replaced.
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
    // Takes the first item until none is left. The layout gives up the item but not its widget, so
    // both are deleted here. The old feeds go with their groups, before the run lists they append
    // to are cleared and filled anew. Ticks are not carried over, even when the same condition is
    // picked again.
    while (QLayoutItem *item = m_cardLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_marketRuns.clear();
    m_stockRuns.clear();
    const TradeCondition *condition = chosen();
    // As wide as the column, whatever the name: the name ends in "…" where the button does.
    m_picker->setName(condition ? condition->conditionName : kNoCondition);
    if (!condition)
        m_picker->setToolTip(QString());
    m_card->setVisible(condition != nullptr);
    if (!condition)
        return;
    const QStringList market = distinct(condition->marketIndicators);
    const QStringList stock = distinct(condition->stockIndicators);
    // A group without indicators gets no heading, and its run list stays empty.
    if (!market.isEmpty())
        addGroup(buildGroup(QStringLiteral("大盘指标"), market, AppTheme::caution(), m_marketRuns));
    if (!stock.isEmpty())
        addGroup(buildGroup(QStringLiteral("个股指标"), stock, AppTheme::fall(), m_stockRuns));
}

// Shown at once, so the chips can be ticked as soon as the condition reads as chosen.
void BuyConditionSection::addGroup(QWidget *group)
{
    // The layout gives the group its parent, the card, so showing it afterwards does not open a
    // window of its own.
    m_cardLayout->addWidget(group);
    group->show();
}

// `runs` is kept by reference in the feed's callback, which is called after this method has
// returned, so it must be a list that outlives the feed, as the section's two members do.
QWidget *BuyConditionSection::buildGroup(const QString &title, const QStringList &indicators,
                                         const QColor &colour, QList<QPointer<IndicatorChipRun>> &runs)
{
    auto *group = new QWidget;
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *caption = TextLabel::plain(title);
    caption->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    layout->addWidget(caption);
    // Runs of chips, each flowing on its own, made as the user scrolls the dialog toward them.
    auto *feed = new ScrollFeed;
    feed->setSpacing(kChecklistRunSpacing);
    feed->setBatch(1);
    // Rounded up so that the last, partly filled run counts: 250 indicators give (250 + 99) / 100
    // = 3 runs, and exactly 100 give 1.
    const int count = int((indicators.size() + kChecklistChipsPerRun - 1) / kChecklistChipsPerRun);
    // The texts and the colour are captured by value because runs are still made from them later,
    // as the user scrolls.
    feed->reset(count, [feed, indicators, colour, &runs](int run) {
        // Run 2 of 250 indicators starts at 200 and gets the remaining 50, as mid() stops at the
        // end of the list.
        auto *chips = new IndicatorChipRun(indicators.mid(qsizetype(run) * kChecklistChipsPerRun,
                                                          kChecklistChipsPerRun),
                                           colour, feed);
        // A run joins the list only once it is made, so reading the ticks covers the runs made so
        // far; one not yet made has no chip that could be ticked.
        runs.append(chips);
        return chips;
    });
    layout->addWidget(feed);
    return group;
}
