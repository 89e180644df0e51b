/*
 * Filters a model's rows by the typed text and hands the chosen row back through a callback as the
 * popup closes. Typing goes to the proxy, which narrows the list and makes the first match
 * current; Enter, a click and an activation all end in choose. Callers speak in rows of the source
 * model and the list in rows of the proxy, so popUp maps one way and choose maps back. The
 * constructor builds the widgets, and popUp then sizes, places, shows and fills in the current
 * row, in that order.
 */
#include "shared/widgets/search_list_popup.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_row_delegate.h"
#include "shared/widgets/text_label.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QSize kSearchListPopupSize(300, 380);

} // namespace

SearchListPopup::SearchListPopup(QWidget *anchor, QAbstractItemModel *model, const Texts &texts,
                                 Chosen chosen, int column)
    // Without a frame of the platform's: one would move it past the room it was placed in.
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint),
      m_anchor(anchor),
      m_filtered(new QSortFilterProxyModel(this)),
      m_search(new QLineEdit(this)),
      m_list(new QListView(this)),
      m_chosen(std::move(chosen))
{
    setObjectName(texts.name);
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    resize(kSearchListPopupSize);
    m_filtered->setSourceModel(model);
    m_filtered->setFilterKeyColumn(column);
    m_filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The rows chosen from are gone: a choice would name another entry.
    connect(model, &QAbstractItemModel::modelReset, this, &QWidget::close);

    m_search->setObjectName(texts.name + QStringLiteral("Search"));
    m_search->setPlaceholderText(texts.placeholder);
    m_search->setClearButtonEnabled(true);
    // Key presses meant for the search pass through eventFilter before the line edit handles them.
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, &SearchListPopup::filter);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { choose(m_list->currentIndex()); });

    m_list->setObjectName(texts.name + QStringLiteral("List"));
    m_list->setModel(m_filtered);
    m_list->setModelColumn(column);
    // Every row is one line of one font: the view measures one row, not forty thousand.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setItemDelegate(new ElidedRowDelegate(m_list));
    connect(m_list, &QListView::clicked, this, &SearchListPopup::choose);
    connect(m_list, &QListView::activated, this, &SearchListPopup::choose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_search);
    if (!texts.caption.isEmpty()) {
        auto *caption = TextLabel::coloured(texts.caption, AppTheme::TextStyle::Caption,
                                            AppTheme::secondaryText(), this);
        caption->setObjectName(texts.name + QStringLiteral("Count"));
        layout->addWidget(caption);
    }
    // The stretch gives the list all the height that the search and the caption leave.
    layout->addWidget(m_list, 1);
}

void SearchListPopup::popUp(int current)
{
    // Under an anchor 420 pixels wide the popup is 420 by 380; under one of 120 it stays 300 by
    // 380. The width must be settled before the position below is worked out from it.
    resize(std::max(kSearchListPopupSize.width(), m_anchor->width()), kSearchListPopupSize.height());
    QPoint at = m_anchor->mapToGlobal(QPoint(0, m_anchor->height()));
    if (const QScreen *screen = m_anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // Pulls the popup back inside the screen's free area: with room from 0 to 1919 and a width
        // of 300, x is held between 0 and 1619. When the popup is larger than the room, the inner
        // max keeps the upper bound from falling below the lower one, which std::clamp does not
        // allow, and the left and top edges stay in view.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    // Once laid out, so that the list knows its height.
    const QModelIndex row
        = m_filtered->mapFromSource(m_filtered->sourceModel()->index(current, m_list->modelColumn()));
    // A current of -1 gives an invalid index, as does a row the filter leaves out; the list is
    // then left as it is.
    if (row.isValid()) {
        m_list->setCurrentIndex(row);
        m_list->scrollTo(row, QAbstractItemView::PositionAtCenter);
    }
    m_search->setFocus();
}

// The arrow and page keys move through the list while the search keeps the keyboard.
bool SearchListPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_search || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The search keeps the focus, so the list gets the key by hand; returning true keeps the
        // line edit from handling it too.
        QCoreApplication::sendEvent(m_list, event);
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

// The first entry found is the current one, which Enter chooses.
void SearchListPopup::filter(const QString &text)
{
    m_filtered->setFilterFixedString(text.trimmed());
    // With no match there is no row to make current, and Enter then does nothing.
    if (m_filtered->rowCount() > 0)
        m_list->setCurrentIndex(m_filtered->index(0, m_list->modelColumn()));
}

void SearchListPopup::choose(const QModelIndex &index)
{
    // An invalid index or a disabled entry chooses nothing and leaves the popup open.
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return;
    // With source rows 4 and 9 left by the filter, the second line of the list gives 9. The row is
    // mapped and the callback copied before close(), so the call at the end needs neither the
    // proxy nor a member of a popup that is going away.
    const int row = m_filtered->mapToSource(index).row();
    const Chosen chosen = m_chosen;
    close();
    if (chosen)
        chosen(row);
}
