/*
 * Shows the plans in a load state view below a header that takes one of two forms, chosen once by
 * whether a fund code was given. load() fetches the data, stores it in m_nav and m_plans and then
 * has the header and the cards drawn from those members. A click on a card runs a chain of
 * coroutines: choose an action, confirm it where needed, send it, then load again. The members are
 * filled before anything is drawn from them, and every coroutine that goes on to use the dialog
 * after a wait first checks that it still exists.
 */
#include "features/fund/presentation/dip/fund_dip_list_dialog.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/floating_note.h"
#include "features/fund/domain/dip_plan_record.h"
#include "features/fund/domain/dip_plan_texts.h"
#include "features/fund/presentation/dip/dip_plan_action_sheet.h"
#include "features/fund/presentation/dip/dip_plan_card.h"
#include "features/fund/presentation/dip/fund_dip_edit_dialog.h"
#include "features/fund/presentation/dip/fund_pick_dialog.h"
#include "features/fund/presentation/dip/fund_nav_lines.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/widget_window.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <utility>

namespace {

constexpr std::chrono::seconds kListNoticeTime{2};

// The same action strings are sent to the server by runAction(). The last text serves "paid", the
// remaining action that gets here, as "edit" leaves openActions() earlier.
QString actionMessage(const QString &action)
{
    if (action == QLatin1String("delete"))
        return QStringLiteral("定投计划已删除");
    if (action == QLatin1String("pause"))
        return QStringLiteral("已暂停");
    if (action == QLatin1String("resume"))
        return QStringLiteral("已恢复");
    return QStringLiteral("记期成功");
}

} // namespace

QCoro::Task<> FundDipListDialog::open(QWidget *context, qint64 accountId, ApiService api, QString fundCode,
                                      QString fundName)
{
    auto *dialog = new FundDipListDialog(context, accountId, std::move(api), std::move(fundCode), std::move(fundName));
    co_await dialog->showForResult();
}

// The fund code must be set before the body runs, because buildHeader() and load() branch on
// isOneFund(). m_reads is made from m_api and so is initialised after it.
FundDipListDialog::FundDipListDialog(QWidget *context, qint64 accountId, ApiService api, QString fundCode,
                                     QString fundName)
    : OverlayDialog(context, {.maxWidth = dialogWidth, .maxHeight = dialogHeight, .fill = true}),
      m_accountId(accountId),
      m_api(std::move(api)),
      m_reads(m_api.stoppedBy(DialogStop::of(*this))),
      m_fundCode(std::move(fundCode)),
      m_fundName(std::move(fundName))
{
    setObjectName(QStringLiteral("FundDipListDialog"));
    QWidget *panel = FundDialogParts::roundedPanel(QStringLiteral("fundDipListPanel"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    QLabel *title = TextLabel::create(QStringLiteral("同步定投"), AppTheme::TextStyle::Subtitle);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(FundDialogParts::titleBar(title, this));
    layout->addWidget(buildBanner());
    layout->addWidget(buildHeader());
    layout->addWidget(buildBody(), 1);

    auto *add = PlatformButton::dialogAction(QStringLiteral("+ 添加定投计划"), [this] { openAdd(); });
    add->setObjectName(QStringLiteral("addPlanButton"));
    add->setMinimumHeight(44);
    layout->addWidget(add);
    setPanel(panel);
    showHeader();
    // Runs at once up to its first wait and switches m_body to loading on the way, so the header
    // and the body have to be built by now.
    load();
}

QWidget *FundDipListDialog::buildBanner()
{
    m_banner = new QFrame;
    m_banner->setObjectName(QStringLiteral("simulationBanner"));
    m_banner->setStyleSheet(QStringLiteral("#simulationBanner { background: %1; border-radius: 8px; }")
                                .arg(AppTheme::css(AppTheme::cautionBackground())));
    auto *layout = new QHBoxLayout(m_banner);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::Info, AppTheme::caution(), 16), 0, Qt::AlignTop);
    QLabel *text = TextLabel::create(QStringLiteral("此定投仅为模拟操作，并非真实交易，请确保已在原平台进行操作！"),
                                     AppTheme::TextStyle::Caption);
    text->setWordWrap(true);
    FundDialogParts::setTextColor(text, AppTheme::strongCaution());
    layout->addWidget(text, 1);
    QToolButton *close = FundDialogParts::closeButton(12);
    close->setObjectName(QStringLiteral("bannerClose"));
    // Hiding is not recorded anywhere, so the banner is back the next time the dialog is opened.
    connect(close, &QToolButton::clicked, m_banner, &QWidget::hide);
    layout->addWidget(close, 0, Qt::AlignTop);
    return m_banner;
}

// Just one of the two headers is built, and the label pointers of the other stay null.
// showHeader() is bound to branch on the same isOneFund() for that reason.
QWidget *FundDipListDialog::buildHeader()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("planHeader"));
    header->setStyleSheet(QStringLiteral("#planHeader { background: %1; border-radius: 10px; }")
                              .arg(AppTheme::css(AppTheme::accentTint())));
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(isOneFund() ? buildOneFundHeader() : buildAllFundsHeader());
    return header;
}

QWidget *FundDipListDialog::buildOneFundHeader()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const FundNavLines::Labels nav = FundNavLines::addTo(layout, m_fundName, DipPlanTexts::listBareCode(m_fundCode));
    m_navValue = nav.navValue;
    m_navChange = nav.navChange;
    m_navDate = nav.navDate;
    return box;
}

// The two labels on the right are created empty; showHeader() writes the sum and the number of
// running plans into them.
QWidget *FundDipListDialog::buildAllFundsHeader()
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(TextLabel::create(QStringLiteral("全部基金定投"), AppTheme::TextStyle::BodyStrong));
    left->addWidget(TextLabel::coloured(QStringLiteral("账户下所有定投计划汇总"), AppTheme::TextStyle::Caption,
                                        AppTheme::secondaryText()));
    layout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    m_total = TextLabel::create(QString(), AppTheme::TextStyle::Title);
    m_total->setObjectName(QStringLiteral("totalAmount"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(m_total);
    m_totalCaption = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    m_totalCaption->setObjectName(QStringLiteral("totalCaption"));
    m_totalCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(m_totalCaption);
    layout->addLayout(right);
    return box;
}

// Prepares the views the load state view switches between: the cards as content and the hourglass
// with its text for an empty list. No cards are made here; showPlans() supplies them after a load.
QWidget *FundDipListDialog::buildBody()
{
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::Hourglass, AppTheme::inactive(), 40), 0,
                           Qt::AlignHCenter);
    QLabel *emptyText = TextLabel::coloured(QStringLiteral("暂无定投计划"), AppTheme::TextStyle::Body,
                                            AppTheme::secondaryText());
    emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyLayout->addWidget(emptyText, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);

    m_cards = new WidgetWindow(Qt::Vertical);
    m_cards->setObjectName(QStringLiteral("planCards"));
    m_cards->setSpacing(8);
    m_cards->setViewportMargins(0, 0, 4, 0);

    // A failed load says so in the plans' place, never "暂无定投计划", and loads again on "重试".
    m_body = new LoadStateView(m_cards);
    m_body->setObjectName(QStringLiteral("planBody"));
    m_body->setEmptyView(empty);
    m_body->setRetry(QStringLiteral("重试"), [this] { load(); });
    return m_body;
}

// The NAV of one fund is a help only: its failure leaves the header without it. The totals show "--"
// from the start of a load until its plans are read, and after it failed. A load that is no longer the
// newest when its answer comes changes nothing.
QCoro::Task<> FundDipListDialog::load()
{
    // Numbers this load. If load 1 is still waiting when a deleted plan starts load 2,
    // m_newestLoad is 2, and load 1 finds its ticket 1 outdated when its plans arrive.
    const quint64 ticket = ++m_newestLoad;
    QPointer guard(this);
    // Cleared before showHeader(), which otherwise would draw the totals of the previous list
    // again.
    m_plansKnown = false;
    showHeader();
    setLoading(true);
    // Kept in a local until the plans have arrived too, so a load that is dropped leaves m_nav as
    // it was. If the rows fail, it stays a default reading.
    FundNavReading nav;
    if (isOneFund()) {
        const ApiResult<QList<QJsonObject>> rows = co_await m_reads.getKLineData(m_fundCode, 10);
        if (!guard)
            co_return;
        if (rows)
            nav = FundNavReading::fromRows(*rows);
    }
    // The request gets no fund at all, rather than an empty code, when the plans of the whole
    // account are wanted.
    const std::optional<QString> fund = isOneFund() ? std::optional<QString>(m_fundCode) : std::nullopt;
    const ApiResult<QList<QJsonObject>> plans = co_await m_reads.getDipPlans(m_accountId, fund);
    // The guard comes first, as m_newestLoad can be read just while the dialog lives. The test
    // stands ahead of the error branch, so a late failure of an older load cannot replace the
    // newer list with an error.
    if (!guard || ticket != m_newestLoad)
        co_return;
    if (!plans) {
        m_body->showError(QStringLiteral("加载定投计划失败: ") + plans.error().printed());
        co_return;
    }
    // Both readings and the flag are set together before drawing, so the header and the cards come
    // from the same load.
    m_nav = nav;
    m_plans = *plans;
    m_plansKnown = true;
    showHeader();
    showPlans();
}

// With false it picks between the empty view and the cards by looking at m_plans, so m_plans has
// to hold the new answer by then.
void FundDipListDialog::setLoading(bool loading)
{
    if (loading)
        m_body->showLoading();
    else if (m_plans.isEmpty())
        m_body->showEmpty();
    else
        m_body->showContent();
}

void FundDipListDialog::showHeader()
{
    if (isOneFund()) {
        m_navValue->setText(DipPlanTexts::nav(m_nav.nav));
        m_navChange->setText(DipPlanTexts::dayChange(m_nav.dayChange));
        // The missing value is tested first, since an empty optional must not be dereferenced. A
        // change of 0 counts as a rise; a missing one is grey.
        const QColor changeColor = !m_nav.dayChange ? AppTheme::secondaryText()
                                   : *m_nav.dayChange >= 0 ? AppTheme::rise()
                                                           : AppTheme::fall();
        FundDialogParts::setTextColor(m_navChange, changeColor);
        m_navDate->setText(DipPlanTexts::navDateLine(m_nav.navDate));
        // The totals' labels are null in this form of the header, so the code below must not be
        // reached.
        return;
    }
    // No figure until the plans are read: neither those of the list before a change nor the sum of none.
    if (!m_plansKnown) {
        m_total->setText(QStringLiteral("--"));
        m_totalCaption->setText(QStringLiteral("累计定投(元) · --个进行中"));
        return;
    }
    // The sum takes in every plan, paused ones as well, while the count covers the running ones. A
    // running plan with 500 and a paused one with 300 give a total of 800 and "1个进行中".
    double total = 0;
    int running = 0;
    for (const QJsonObject &plan : std::as_const(m_plans)) {
        total += DipPlanRecord::totalAmount(plan);
        running += DipPlanRecord::isRunning(plan) ? 1 : 0;
    }
    m_total->setText(DipPlanTexts::money(total));
    m_totalCaption->setText(QStringLiteral("累计定投(元) · ") + QString::number(running) + QStringLiteral("个进行中"));
}

// The list loaded anew after a change to a plan keeps its place (the bar's value).
void FundDipListDialog::showPlans()
{
    // The factory is called later, whenever a card is needed, so it holds its own copy of the
    // list: `place` then fits the list the count was taken from, even after m_plans has been
    // replaced. QList shares its data, so the copy is cheap.
    m_cards->resetUniform(int(m_plans.size()), [this, plans = m_plans](int place, QWidget *parent) {
        auto *card = new DipPlanCard(plans.at(place), isOneFund(), place, parent);
        // The handler carries the plan itself, not the card, because the card may be gone by the
        // time the chosen action runs.
        connect(card, &QPushButton::clicked, this, [this, plan = plans.at(place)] { openActions(plan); });
        return card;
    });
    // Done last, so the loading view gives way once the cards are set up.
    setLoading(false);
}

// Takes the plan by value, so it lives in the coroutine's frame across all the waits below,
// independent of the card and of a reload of the list.
QCoro::Task<> FundDipListDialog::openActions(QJsonObject plan)
{
    QPointer guard(this);
    const std::optional<QString> action = co_await DipPlanActionSheet::choose(this, plan);
    if (!guard || !action)
        co_return;
    // The editor has its own save button and reload, so this path skips both the confirmation and
    // runAction().
    if (*action == QLatin1String("edit")) {
        co_await editPlan(plan);
        co_return;
    }
    // Stays true for an action without a question below: "resume" is sent straight away, while
    // "paid", "pause" and "delete" wait for the user's consent.
    bool confirmed = true;
    if (*action == QLatin1String("paid"))
        confirmed = co_await confirm(QStringLiteral("记本期已投"),
                                     QStringLiteral("确认该期定投已在原平台完成？累计定投与已投期数将自动累加，下次转入时间按周期顺延。"));
    else if (*action == QLatin1String("pause"))
        confirmed = co_await confirm(QStringLiteral("暂停定投"),
                                     QStringLiteral("仅为本 APP 模拟记录暂停，需用户自行在原基金平台暂停实盘定投。"));
    else if (*action == QLatin1String("delete"))
        confirmed = co_await confirm(QStringLiteral("删除定投计划"),
                                     QStringLiteral("确认删除该定投计划？删除后历史定投统计数据将清空，无法恢复。"));
    // Tested again because the confirmation was another wait, during which the dialog may have
    // been destroyed.
    if (!guard || !confirmed)
        co_return;
    co_await runAction(*action, plan);
}

QCoro::Task<bool> FundDipListDialog::confirm(QString title, QString message)
{
    auto *text = TextLabel::plain(message);
    text->setObjectName(QStringLiteral("confirmMessage"));
    text->setWordWrap(true);
    text->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    // The buttons pop the confirmation dialog with false or true, and that value comes back as the
    // answer. An answer without a value converts to false and so counts as a refusal.
    QList<AdaptiveDialogAction> actions{{QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(false); }},
                                        {QStringLiteral("确认"), [](OverlayDialog &dialog) { dialog.pop(true); }}};
    const QVariant answer = co_await AdaptiveDialog::show(this, title, text, std::move(actions));
    co_return answer.toBool();
}

QCoro::Task<> FundDipListDialog::runAction(QString action, QJsonObject plan)
{
    QPointer guard(this);
    // Sent through m_api, so an action under way is not stopped by closing this dialog. Just the
    // plan's id goes along, not the record.
    const ApiResult<Unit> done = co_await m_api.dipPlanAction(action, DipPlanRecord::id(plan));
    if (!guard)
        co_return;
    // After a failure the list is left as drawn, with no reload.
    if (!done) {
        showNote(QStringLiteral("操作失败: ") + done.error().printed());
        co_return;
    }
    showNote(actionMessage(action));
    // The stored plans are not altered locally; the new totals, dates and states come from loading
    // the list again.
    load();
}

QCoro::Task<> FundDipListDialog::editPlan(QJsonObject plan)
{
    // In the list of one fund the dialog's own code is used, whatever the record holds. In the
    // list of all funds the record is the source, so an empty code is possible there and ends the
    // edit with a note.
    const QString code = isOneFund() ? m_fundCode : DipPlanRecord::text(plan.value(QLatin1String("fundCode")));
    if (code.isEmpty()) {
        showNote(QStringLiteral("计划缺少基金代码，无法编辑"));
        co_return;
    }
    QString name = DipPlanRecord::text(plan.value(QLatin1String("fundName")));
    // For one fund the name comes from the dialog as well, with the code standing in for an empty
    // name. For all funds the record's name is passed on as it is.
    if (isOneFund())
        name = m_fundName.isEmpty() ? m_fundCode : m_fundName;
    QPointer guard(this);
    // Handing over the plan is what makes the editor change it instead of creating a new one.
    const bool saved = co_await FundDipEditDialog::open(this, m_api, m_accountId, code, name, plan);
    // A closed editor without a save has changed nothing, so the list is not loaded again.
    if (guard && saved)
        load();
}

QCoro::Task<> FundDipListDialog::openAdd()
{
    QString code = m_fundCode;
    QString name = m_fundName;
    QPointer guard(this);
    // The list of all funds has no fund of its own, so one has to be picked first; leaving the
    // picker without a choice ends the adding.
    if (!isOneFund()) {
        const std::optional<StockSearchResult> hit = co_await FundPickDialog::choose(this, m_api, m_accountId);
        if (!guard || !hit)
            co_return;
        code = hit->stockCode;
        name = hit->stockName;
    }
    // No plan is passed, so the editor starts a new one. An empty name is replaced by the code, so
    // its header has something to show.
    const bool saved = co_await FundDipEditDialog::open(this, m_api, m_accountId, code, name.isEmpty() ? code : name);
    if (guard && saved)
        load();
}

// Shown on this dialog, which stays open after an action, whereas the editor places its success
// note on its opener.
void FundDipListDialog::showNote(const QString &message)
{
    FloatingNote::show(this, message, kListNoticeTime);
}
