/*
 * Shows the given cards in a reorderable list and passes the resulting order to a callback.
 * m_order and m_cards run in parallel: the card at a place shows the item whose original index
 * stands at the same place in m_order. Each move reported by the list is applied to both, and the
 * cards are then renumbered. save() adds the items without cards, awaits the callback and closes
 * the dialog.
 */
#include "features/dashboard/presentation/common/order_dialog.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/common/order_card.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/reorderable_card_list.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCardSpacing = 6;
constexpr int kPanelPadding = 48;
constexpr int kTitleIconSize = 20;

} // namespace

OrderDialog::OrderDialog(QWidget *context, const Texts &texts, QList<OrderCard *> cards, Save onSave)
    : OverlayDialog(context, {.maxWidth = texts.contentSize.width() + kPanelPadding, .maxHeight = 756}),
      m_save(std::move(onSave)),
      m_leftOut(texts.leftOut),
      m_cards(std::move(cards))
{
    // The order starts as the identity, 0, 1, 2 and so on, because the cards arrive in the items'
    // present order.
    for (int index = 0; index < m_cards.size(); ++index)
        m_order.append(index);
    m_cancel = DialogPanel::textButton(QStringLiteral("取消"), AppTheme::secondaryText());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // The task save() returns is dropped here: a QCoro task starts at once and runs on without
    // being awaited.
    m_saveButton = PlatformButton::dialogAction(texts.save, [this] { save(); });
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setPanel(DialogPanel::build(buildTitle(texts.title), buildContent(texts, m_cards),
                                {m_cancel, m_saveButton}));
}

QWidget *OrderDialog::buildTitle(const QString &text) const
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *icon = TextLabel::plain();
    icon->setPixmap(DashboardIcons::pixmap(DashboardIcons::Shape::Reorder, AppTheme::accent(), kTitleIconSize));
    auto *title = TextLabel::plain(text);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setFont(AppTheme::font(AppTheme::TextStyle::HeadingSmall));
    layout->addWidget(icon);
    layout->addWidget(title, 1);
    return row;
}

QWidget *OrderDialog::buildContent(const Texts &texts, const QList<OrderCard *> &cards)
{
    // Returns before the list is made, so list() stays null in a dialog without cards. The text
    // takes the same fixed size as the list would.
    if (cards.isEmpty()) {
        auto *empty = TextLabel::plain(texts.empty);
        empty->setObjectName(QStringLiteral("emptyText"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setFont(AppTheme::font(AppTheme::TextStyle::Body));
        QPalette palette = empty->palette();
        palette.setColor(QPalette::WindowText, AppTheme::secondaryText());
        empty->setPalette(palette);
        empty->setFixedSize(texts.contentSize);
        return empty;
    }
    m_list = new ReorderableCardList(kCardSpacing);
    m_list->setFixedSize(texts.contentSize);
    // Each card is added with its handle, the part of it meant for dragging.
    for (OrderCard *card : cards)
        m_list->addCard(card, card->handle());
    // Both lists must make the same move, or the numbers and the saved order would no longer match
    // the cards. Moving 0 to 2 turns the order 0, 1, 2, 3 into 1, 2, 0, 3.
    connect(m_list, &ReorderableCardList::cardMoved, this, [this](int from, int to) {
        m_order.move(from, to);
        m_cards.move(from, to);
        renumber();
    });
    // Gives the cards their first numbers; until now none has been set.
    renumber();
    if (texts.leftOut <= 0)
        return m_list;
    auto *note = TextLabel::coloured(texts.leftOutNote.arg(texts.leftOut), AppTheme::TextStyle::Caption,
                                     AppTheme::secondaryText());
    note->setObjectName(QStringLiteral("leftOutNote"));
    note->setWordWrap(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_list);
    column->addWidget(note);
    return content;
}

void OrderDialog::renumber()
{
    for (int place = 0; place < m_cards.size(); ++place)
        m_cards.at(place)->setPlace(place + 1);
}

QCoro::Task<> OrderDialog::save()
{
    // The dialog may be destroyed while the callback is awaited, and the guard then turns null.
    QPointer guard(this);
    // With both buttons disabled, a second click cannot start another save while this one runs.
    m_saveButton->setEnabled(false);
    m_cancel->setEnabled(false);
    // The callback's captures must outlive the dialog, which may be closed while it saves.
    const Save save = m_save;
    // The items without cards are added to a copy, so m_order keeps one entry per card. Three
    // cards ordered 2, 0, 1 with two items left out give 2, 0, 1, 3, 4.
    QList<int> order = m_order;
    for (qsizetype item = m_cards.size(); item < m_cards.size() + m_leftOut; ++item)
        order.append(int(item));
    co_await save(order);
    // Members may be touched after the wait only while the guard still holds.
    if (guard)
        pop(true);
}
