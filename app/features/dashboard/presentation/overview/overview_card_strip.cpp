#include "features/dashboard/presentation/overview/overview_card_strip.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_account_card.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCardGap = 12;

} // namespace

OverviewCardStrip::OverviewCardStrip(AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_scrollArea(new QScrollArea(this)), m_row(new QWidget)
{
    setObjectName(QStringLiteral("overviewCardStrip"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 4);
    column->setSpacing(6);
    column->addWidget(buildHeader());

    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(kCardGap);
    m_rowLayout->addStretch(1);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFixedHeight(stripHeight);
    m_scrollArea->setWidget(m_row);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    column->addWidget(m_scrollArea);
    rebuildCards();
}

QScrollBar *OverviewCardStrip::scrollBar() const
{
    return m_scrollArea->horizontalScrollBar();
}

QWidget *OverviewCardStrip::viewport() const
{
    return m_scrollArea->viewport();
}

QWidget *OverviewCardStrip::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel *title = OverviewWidgets::text(QStringLiteral("账户概览"), AppTheme::font(AppTheme::TextStyle::Subtitle),
                                          AppTheme::textColor(AppTheme::TextStyle::Body), header);
    row->addWidget(title, 1);
    m_foldAll = OverviewWidgets::action(OverviewIcons::Shape::UnfoldLess, QStringLiteral("收起全部"),
                                        AppTheme::accent(), header);
    m_foldAll->setObjectName(QStringLiteral("overviewFoldAll"));
    connect(m_foldAll, &QToolButton::clicked, m_model, &AccountOverviewModel::toggleAllCollapse);
    row->addWidget(m_foldAll);
    row->addWidget(OverviewWidgets::icon(OverviewIcons::Shape::DragIndicator, AppTheme::secondaryText(), 16, header));
    row->addWidget(OverviewWidgets::text(QStringLiteral("长按拖拽排序"), AppTheme::font(AppTheme::TextStyle::Caption),
                                         AppTheme::secondaryText(), header));
    m_refresh = OverviewWidgets::action(OverviewIcons::Shape::Refresh, QStringLiteral("刷新"), AppTheme::accent(),
                                        header);
    m_refresh->setObjectName(QStringLiteral("overviewStripRefresh"));
    connect(m_refresh, &QToolButton::clicked, m_model, [model = m_model] { model->loadData(true, true); });
    row->addWidget(m_refresh);
    return header;
}

// A drop rebuilds the cards from within the handle's own release, so the old cards go later.
void OverviewCardStrip::rebuildCards()
{
    m_dragFrom = -1;
    m_dragAt = -1;
    for (OverviewAccountCard *card : std::as_const(m_cards)) {
        m_rowLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    if (m_leftOut) {
        m_rowLayout->removeWidget(m_leftOut);
        m_leftOut->hide();
        m_leftOut->deleteLater();
    }
    const QList<AccountOverview> &items = m_model->items();
    const bool draggable = items.size() > 1;
    for (const AccountOverview &item : items.first(std::min(items.size(), maxCards))) {
        auto *card = new OverviewAccountCard(item, m_model->isCollapsed(item.accountId), draggable, m_row);
        const qint64 id = item.accountId;
        connect(card, &OverviewAccountCard::foldClicked, m_model, [model = m_model, id] { model->toggleCollapse(id); });
        m_rowLayout->insertWidget(int(m_cards.size()), card);
        m_cards.append(card);
    }
    m_leftOut = LeftOutNote::create(items.size() - m_cards.size(), QStringLiteral("个账户"));
    if (m_leftOut) {
        m_leftOut->setParent(m_row);
        m_rowLayout->insertWidget(int(m_cards.size()), m_leftOut);
    }
    fitRow();
    refreshFolds();
}

// The row made as wide as its cards at once. The scroll area widens it only on a later turn; until then
// its layout squeezes every card into the strip's width, and the first paint draws all two hundred of
// them over each other before they are laid out a second time.
void OverviewCardStrip::fitRow()
{
    int width = m_leftOut ? m_leftOut->sizeHint().width() : 0;
    for (const OverviewAccountCard *card : std::as_const(m_cards))
        width += card->width();
    const qsizetype items = m_cards.size() + (m_leftOut ? 1 : 0);
    width += int(std::max<qsizetype>(0, items - 1)) * m_rowLayout->spacing();
    const QSize viewport = m_scrollArea->maximumViewportSize();
    m_row->resize(std::max(width, viewport.width()), viewport.height());
}

void OverviewCardStrip::refreshFolds()
{
    for (OverviewAccountCard *card : std::as_const(m_cards)) {
        const bool collapsed = m_model->isCollapsed(card->accountId());
        if (collapsed != card->isCollapsed())
            card->setCollapsed(collapsed, true);
        // A fold makes the card's head anew, handle and all.
        if (QWidget *handle = card->dragHandle())
            handle->installEventFilter(this);
    }
    const bool all = m_model->allCollapsed();
    m_foldAll->setText(all ? QStringLiteral("展开全部") : QStringLiteral("收起全部"));
    m_foldAll->setIcon(QIcon(OverviewIcons::pixmap(all ? OverviewIcons::Shape::UnfoldMore
                                                       : OverviewIcons::Shape::UnfoldLess,
                                                   AppTheme::accent(), 16)));
    m_refresh->setEnabled(!m_model->isLoading());
}

int OverviewCardStrip::cardOfHandle(const QObject *handle) const
{
    for (int index = 0; index < m_cards.size(); ++index) {
        if (m_cards.at(index)->dragHandle() == handle)
            return index;
    }
    return -1;
}

// The handle keeps the pointer while the button is down, so its events carry the whole drag.
bool OverviewCardStrip::eventFilter(QObject *watched, QEvent *event)
{
    const int card = cardOfHandle(watched);
    if (card < 0)
        return QWidget::eventFilter(watched, event);
    // A handle's other events (paint, enter, leave…) are no mouse events.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto *handle = static_cast<QWidget *>(watched);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        beginDrag(card);
        return true;
    case QEvent::MouseMove:
        if (m_dragFrom < 0)
            return false;
        dragTo(handle->mapTo(m_row, mouse->position().toPoint()).x());
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragFrom < 0 || mouse->button() != Qt::LeftButton)
            return false;
        endDrag();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void OverviewCardStrip::beginDrag(int card)
{
    m_dragFrom = card;
    m_dragAt = card;
    m_centres.clear();
    for (const OverviewAccountCard *each : std::as_const(m_cards))
        m_centres.append(each->geometry().center().x());
    m_cards.at(card)->dragHandle()->setCursor(Qt::ClosedHandCursor);
    m_cards.at(card)->setLifted(true);
}

// The dragged card goes behind every other card whose centre lay left of the pointer when the drag
// began.
void OverviewCardStrip::dragTo(int x)
{
    int target = 0;
    for (int index = 0; index < m_centres.size(); ++index) {
        if (index != m_dragFrom && m_centres.at(index) < x)
            ++target;
    }
    m_scrollArea->ensureVisible(x, stripHeight / 2, 48, 0);
    if (target == m_dragAt)
        return;
    OverviewAccountCard *moving = m_cards.takeAt(m_dragAt);
    m_cards.insert(target, moving);
    m_rowLayout->removeWidget(moving);
    m_rowLayout->insertWidget(target, moving);
    m_dragAt = target;
}

void OverviewCardStrip::endDrag()
{
    const int from = m_dragFrom;
    const int to = m_dragAt;
    m_dragFrom = -1;
    m_dragAt = -1;
    OverviewAccountCard *card = m_cards.at(to);
    card->setLifted(false);
    if (QWidget *handle = card->dragHandle())
        handle->setCursor(Qt::OpenHandCursor);
    if (from != to)
        m_model->moveItem(from, to);
}
