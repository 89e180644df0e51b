#include "features/condition/presentation/condition_list_page.h"

#include "shared/theme/app_theme.h"
#include "shared/bloc/root_link.h"
#include "shared/widgets/floating_note.h"
#include "core/utils/peer_text.h"
#include "shared/bloc/bloc_registry.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/presentation/condition_add_page.h"
#include "features/condition/presentation/widgets/condition_chip_strip.h"
#include "features/condition/presentation/widgets/condition_indicator_cards.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/scroll_feed.h"
#include "shared/widgets/text_button.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <utility>

using namespace std::chrono_literals;

namespace {

QWidget *centred(const QList<QWidget *> &items)
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setSpacing(12);
    layout->addStretch(1);
    for (QWidget *item : items)
        layout->addWidget(item, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return view;
}

QLabel *iconLabel(PageIcons::Shape shape, const QColor &color, int size)
{
    auto *label = TextLabel::plain();
    label->setPixmap(PageIcons::pixmap(shape, color, size));
    return label;
}

// A card of the panel's own (the header, "暂无指标数据"), its ground drawn by a sheet of its own: under a
// sheet of the panel's, every indicator card was styled by it too, and thousands of them were slow to make
// and to take down. The indicator cards paint their own (ConditionIndicatorCards).
QFrame *card(const QString &name)
{
    auto *frame = new QFrame;
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 8px; }")
                             .arg(name, AppTheme::surface().name()));
    return frame;
}

// A section's title among the indicator cards, set off from the cards above it.
QWidget *sectionTitle(const QString &title, QWidget *parent)
{
    QLabel *label = TextLabel::create(title, AppTheme::TextStyle::Subtitle, parent);
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

// The condition's indicators as the panel lists them, a row at a time: the title "大盘指标" and the market
// signals' cards in runs when it has any, then the same for "个股指标".
class IndicatorRows
{
public:
    // The cards a row paints; a step of the panel's scroll makes a few rows.
    static constexpr int cardsPerRun = 50;

    explicit IndicatorRows(const TradeCondition &condition)
        : m_market(condition.marketIndicators), m_stock(condition.stockIndicators)
    {
    }

    int count() const { return sectionRows(m_market) + sectionRows(m_stock); }

    // The row at `index`, made as a child of `parent`.
    QWidget *make(int index, QWidget *parent) const
    {
        const int marketRows = sectionRows(m_market);
        if (index < marketRows)
            return row(QStringLiteral("大盘指标"), PageIcons::Shape::Globe, m_market, index, parent);
        return row(QStringLiteral("个股指标"), PageIcons::Shape::Chart, m_stock, index - marketRows, parent);
    }

private:
    static int sectionRows(const QStringList &items)
    {
        return items.isEmpty() ? 0 : 1 + int((items.size() + cardsPerRun - 1) / cardsPerRun);
    }

    static QWidget *row(const QString &title, PageIcons::Shape shape, const QStringList &items, int index,
                        QWidget *parent)
    {
        if (index == 0)
            return sectionTitle(title, parent);
        return new ConditionIndicatorCards(shape, items.mid(qsizetype(index - 1) * cardsPerRun, cardsPerRun),
                                           parent);
    }

    QStringList m_market;
    QStringList m_stock;
};

QLabel *plainText(const QString &text)
{
    auto *label = TextLabel::plain(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

ConditionListPage::ConditionListPage(ConditionBloc *bloc, QWidget *parent)
    : QWidget(parent), m_body(new LoadStateView),
      m_add(new PlatformButton(QStringLiteral("新增条件"), [this] { openEditor(std::nullopt); }, true))
{
    setObjectName(QStringLiteral("ConditionListPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    setPalette(palette);

    auto *bar = new PageAppBar(QStringLiteral("买卖条件"), PageAppBar::TitlePlacement::Centre);
    bar->setLeading(PageAppBar::Leading::None);
    bar->addCloseButton();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_body, 1);
    // A failure is the bloc's; its message stands where the list was, with "重试", which asks for the
    // list again.
    m_body->setErrorIcon(PageIcons::pixmap(PageIcons::Shape::Error, AppTheme::errorRed(), 48));
    m_body->setRetry(QStringLiteral("重试"), [this] {
        if (m_bloc)
            m_bloc->add(FetchConditionsEvent{});
    });
    m_body->setEmptyView(buildEmpty());

    m_add->setObjectName(QStringLiteral("addConditionButton"));
    m_add->setIcon(PageIcons::icon(PageIcons::Shape::Add, AppTheme::onAccent()));
    m_add->setParent(this);
    m_add->hide();

    if (bloc)
        attach(*bloc);
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        if (!m_bloc)
            attach(blocs.get<ConditionBloc>());
    });
}

void ConditionListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

void ConditionListPage::placeAddButton()
{
    m_add->adjustSize();
    m_add->move(width() - m_add->width() - 24, height() - m_add->height() - 24);
    m_add->raise();
}

void ConditionListPage::attach(ConditionBloc &bloc)
{
    if (m_bloc)
        return;
    m_bloc = &bloc;
    connect(m_bloc, &BlocBase::stateChanged, this, &ConditionListPage::onConditionState);
    redraw();
    if (!std::holds_alternative<ConditionLoaded>(m_bloc->state()))
        m_bloc->add(FetchConditionsEvent{});
}

// The reload goes out after the other listeners (the editor on top) had their turn with the state. A
// condition just added is the one shown after it; after an edit or a delete, the first.
void ConditionListPage::onConditionState()
{
    const ConditionState state = m_bloc->state();
    if (const auto *success = std::get_if<ConditionOperationSuccess>(&state)) {
        m_deleting = false;
        m_selectedId = success->conditionId;
        FloatingNote::show(window(), success->message, 1s, FloatingNote::Tone::Success);
        QTimer::singleShot(0, this, [this] {
            if (m_bloc)
                m_bloc->add(FetchConditionsEvent{});
        });
    } else if (const auto *failure = std::get_if<ConditionFailure>(&state)) {
        // A list that did not load says so in its place alone; a failed change is told by the screen that
        // asked for it (the editor its own).
        if (!failure->ofList && std::exchange(m_deleting, false))
            FloatingNote::show(window(), failure->failure.msg(), 2s, FloatingNote::Tone::Error);
    }
    redraw();
}

// The answer to a change leaves the list as it was last read, or its failure.
void ConditionListPage::redraw()
{
    const ConditionState &state = m_bloc->state();
    const auto *loaded = std::get_if<ConditionLoaded>(&state);
    const auto *failure = std::get_if<ConditionFailure>(&state);
    if (loaded) {
        m_listError.reset();
        m_listed = true;
        m_listEmpty = loaded->conditions.isEmpty();
    } else if (failure && failure->ofList) {
        m_listError = failure->failure.msg();
    }
    const bool loading = std::holds_alternative<ConditionLoading>(state);
    const bool showsList = !loading && !m_listError && m_listed;
    m_add->setVisible(showsList);
    if (showsList)
        placeAddButton();
    if (loading) {
        m_body->showLoading();
    } else if (loaded && !m_listEmpty) {
        showLoaded(loaded->conditions);
    } else if (m_listError) {
        m_body->showError(*m_listError);
    } else if (m_listed && m_listEmpty) {
        m_body->showEmpty();
    } else if (m_listed) {
        m_body->showContent();
    } else {
        m_loadedView = nullptr;
        m_body->setContent(new QWidget);
        m_body->showContent();
    }
}

QWidget *ConditionListPage::buildEmpty()
{
    QLabel *title = TextLabel::create(QStringLiteral("暂未设定买卖条件"), AppTheme::TextStyle::Subtitle);
    title->setObjectName(QStringLiteral("noConditions"));
    QLabel *hint = TextLabel::coloured(QStringLiteral("点击下方按钮添加你的第一个买卖条件"), AppTheme::TextStyle::Body,
                                       AppTheme::secondaryText());
    return centred({iconLabel(PageIcons::Shape::Checklist, AppTheme::secondaryText(), 64), title, hint});
}

// The chips and the panel are made once and kept while the body shows a load, a failure or the list again
// (the search typed and the chips' scroll stay); the panel is built again for the condition shown.
void ConditionListPage::showLoaded(const QList<TradeCondition> &conditions)
{
    const auto byId = [this](const TradeCondition &condition) { return m_selectedId == condition.id; };
    auto shown = std::find_if(conditions.cbegin(), conditions.cend(), byId);
    if (shown == conditions.cend()) {
        shown = conditions.cbegin();
        m_selectedId = shown->id;
    }
    m_conditions = conditions;
    if (!m_loadedView) {
        m_loadedView = buildLoaded();
        m_body->setContent(m_loadedView);
    }
    m_chips->setConditions(conditions, shown->id);
    m_panelScroll->setWidget(buildPanel(*shown));
    m_body->showContent();
}

QWidget *ConditionListPage::buildLoaded()
{
    m_chips = new ConditionChipStrip;
    connect(m_chips, &ConditionChipStrip::chosen, this, &ConditionListPage::select);

    m_panelScroll = new QScrollArea;
    m_panelScroll->setObjectName(QStringLiteral("conditionPanel"));
    m_panelScroll->setWidgetResizable(true);
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->viewport()->setAutoFillBackground(false);

    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->setSpacing(12);
    layout->addWidget(m_chips);
    layout->addWidget(m_panelScroll, 1);
    return view;
}

QWidget *ConditionListPage::buildPanel(const TradeCondition &condition)
{
    QFrame *header = card(QStringLiteral("conditionHeader"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 16, 16, 16);
    auto *texts = new QVBoxLayout;
    // One line, cut to the room left beside 编辑 and 删除: a name pasted at length pushed them out of view.
    auto *name = new ElidedLabel(PeerText::bounded(condition.conditionName));
    name->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    name->setToolTip(ToolTipText::plain(PeerText::bounded(condition.conditionName, ToolTipText::maxLength)));
    name->setObjectName(QStringLiteral("conditionName"));
    QLabel *counts = TextLabel::coloured(QStringLiteral("大盘指标 %1 项 · 个股指标 %2 项")
                                             .arg(condition.marketIndicators.size())
                                             .arg(condition.stockIndicators.size()),
                                         AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    counts->setObjectName(QStringLiteral("conditionCounts"));
    // On a narrow screen the line wraps rather than pushing the buttons off the page.
    counts->setWordWrap(true);
    texts->addWidget(name);
    texts->addWidget(counts);
    auto *edit = new TextButton(QStringLiteral("编辑"), AppTheme::accent());
    edit->setObjectName(QStringLiteral("editConditionButton"));
    edit->setIcon(PageIcons::icon(PageIcons::Shape::Edit, AppTheme::accent(), 16));
    connect(edit, &QPushButton::clicked, this, [this, condition] { openEditor(condition); });
    auto *remove = new TextButton(QStringLiteral("删除"), AppTheme::errorRed());
    remove->setObjectName(QStringLiteral("deleteConditionButton"));
    remove->setIcon(PageIcons::icon(PageIcons::Shape::Delete, AppTheme::errorRed(), 16));
    connect(remove, &QPushButton::clicked, this, [this, condition] { confirmDelete(condition); });
    headerLayout->addLayout(texts, 1);
    headerLayout->addWidget(edit);
    headerLayout->addWidget(remove);

    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 80);
    layout->setSpacing(8);
    layout->addWidget(header);
    // The cards are made as the user scrolls toward them: a server may send tens of thousands.
    const IndicatorRows rows(condition);
    if (rows.count() > 0) {
        auto *feed = new ScrollFeed;
        feed->setObjectName(QStringLiteral("indicatorFeed"));
        feed->setSpacing(ConditionIndicatorCards::gap);
        // A title and a run at the start, a run or two a step.
        feed->setBatch(2);
        feed->reset(rows.count(), [rows, feed](int index) { return rows.make(index, feed); });
        layout->addWidget(feed);
    }
    if (condition.marketIndicators.isEmpty() && condition.stockIndicators.isEmpty()) {
        QFrame *none = card(QStringLiteral("noIndicators"));
        auto *noneLayout = new QVBoxLayout(none);
        noneLayout->setContentsMargins(16, 24, 16, 24);
        QLabel *text = TextLabel::coloured(QStringLiteral("暂无指标数据"), AppTheme::TextStyle::Body,
                                           AppTheme::secondaryText());
        text->setAlignment(Qt::AlignCenter);
        noneLayout->addWidget(text);
        layout->addWidget(none);
    }
    layout->addStretch(1);
    return panel;
}

void ConditionListPage::select(qint64 id)
{
    if (m_selectedId == id)
        return;
    const auto byId = [id](const TradeCondition &condition) { return condition.id == id; };
    const auto chosen = std::find_if(m_conditions.cbegin(), m_conditions.cend(), byId);
    if (chosen == m_conditions.cend())
        return;
    m_selectedId = id;
    m_chips->setShown(id);
    m_panelScroll->setWidget(buildPanel(*chosen));
}

QCoro::Task<> ConditionListPage::openEditor(std::optional<TradeCondition> condition)
{
    co_await pushPageOrDialog(this, new ConditionAddPage(std::move(condition), m_bloc));
}

QCoro::Task<> ConditionListPage::confirmDelete(TradeCondition condition)
{
    QPointer guard(this);
    const QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("删除"), [](OverlayDialog &dialog) { dialog.pop(true); }, true}};
    const QString text = QStringLiteral("确定要删除\"") + PeerText::bounded(condition.conditionName)
                         + QStringLiteral("\"吗？此操作不可撤销。");
    const QVariant confirmed =
        co_await AdaptiveDialog::show(this, QStringLiteral("确认删除"), plainText(text), actions);
    if (!guard || !confirmed.toBool() || !m_bloc)
        co_return;
    m_deleting = true;
    m_bloc->add(DeleteConditionEvent{condition.id});
}
