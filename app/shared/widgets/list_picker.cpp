/*
 * Shows a searchable pop-up over a model and reports the id of the row chosen. The view reads the
 * model through a filtering proxy, so the search narrows the rows without touching the model, and
 * the indexes the view hands out are the proxy's. Typing filters and moves the current row; a
 * click, an activation or Enter ends in choose(), which closes the picker before it calls back.
 */
#include "shared/widgets/list_picker.h"

#include "shared/theme/app_theme.h"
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

const QSize kListPickerSize(300, 380);

} // namespace

ListPicker *ListPicker::open(QWidget *anchor, QAbstractItemModel *model, const Texts &texts, int currentRow,
                             Chosen chosen)
{
    auto *picker = new ListPicker(anchor, model, texts, currentRow, std::move(chosen));
    picker->popUp(anchor);
    return picker;
}

ListPicker::ListPicker(QWidget *anchor, QAbstractItemModel *model, const Texts &texts, int currentRow,
                       Chosen chosen)
    // Without a frame of the platform's: one would move it past the room it was placed in.
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint),
      m_filtered(new QSortFilterProxyModel(this)),
      m_search(new QLineEdit(this)),
      m_list(new QListView(this)),
      m_chosen(std::move(chosen))
{
    setObjectName(texts.name);
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    resize(std::max(kListPickerSize.width(), anchor->width()), kListPickerSize.height());
    // The picker owns the model from here, so the model is deleted with it and a caller must not
    // share it with a view that lives longer.
    model->setParent(this);
    m_filtered->setSourceModel(model);
    m_filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_search->setObjectName(texts.name + QStringLiteral("Search"));
    m_search->setPlaceholderText(texts.placeholder);
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, &ListPicker::filter);
    // With no row found the current index is invalid, and choose() then leaves the picker open.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { choose(m_list->currentIndex()); });

    m_list->setObjectName(texts.name + QStringLiteral("List"));
    m_list->setModel(m_filtered);
    // Every row is one line of one font: the view measures one row, not forty thousand.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setTextElideMode(Qt::ElideRight);
    connect(m_list, &QListView::clicked, this, &ListPicker::choose);
    connect(m_list, &QListView::activated, this, &ListPicker::choose);
    // The row is counted in the source model, so it is mapped to the proxy before the view can use
    // it; -1 or a row past the end leaves nothing preselected.
    if (currentRow >= 0 && currentRow < model->rowCount()) {
        const QModelIndex current = m_filtered->mapFromSource(model->index(currentRow, 0));
        m_list->setCurrentIndex(current);
        m_list->scrollTo(current, QAbstractItemView::PositionAtCenter);
    }

    // Counted once from the source model: the number stays the total while a search hides rows.
    auto *caption = TextLabel::coloured(texts.count.arg(model->rowCount()), AppTheme::TextStyle::Caption,
                                        AppTheme::secondaryText(), this);
    caption->setObjectName(texts.name + QStringLiteral("Count"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_search);
    layout->addWidget(caption);
    layout->addWidget(m_list, 1);
}

void ListPicker::popUp(QWidget *anchor)
{
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // Pushes the picker back inside the screen's free area: 300 wide under an anchor at x
        // 1800, with the area ending at 1919, it opens at 1619. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow, when the picker
        // is larger than the area.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(at);
    show();

    m_search->setFocus();
}

// The keys that move through a list move through it while the search has the focus, so that any row
// is reached from the keyboard with the search still taking the typing.
bool ListPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_search || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QCoreApplication::sendEvent(m_list, event);
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

// The first row found is the current one, which Enter chooses.
void ListPicker::filter(const QString &text)
{
    // An empty or blank search matches every row, so clearing the field brings the whole list
    // back.
    m_filtered->setFilterFixedString(text.trimmed());
    if (m_filtered->rowCount() > 0)
        m_list->setCurrentIndex(m_filtered->index(0, 0));
}

void ListPicker::choose(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The id and the callback are taken before close(), which schedules the picker's deletion: a
    // callback that runs an event loop, such as one opening a dialog, may outlive the picker and
    // its m_chosen.
    const qint64 id = index.data(idRole).toLongLong();
    const Chosen chosen = m_chosen;
    close();
    if (chosen)
        chosen(id);
}
