#include "features/notebook/presentation/widgets/note_folder_chip_bar.h"

#include "features/notebook/presentation/widgets/note_folder_chip_delegate.h"
#include "features/notebook/presentation/widgets/note_folder_list.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/painted_list_view.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <utility>

NoteFolderChipBar::NoteFolderChipBar(QWidget *parent)
    : QWidget(parent),
      m_view(new PaintedListView),
      m_folders(new NoteFolderList(m_view, &NoteFolderChipDelegate::chipText))
{
    setObjectName(QStringLiteral("noteFolderChipBar"));
    setFixedHeight(fixedHeight);
    m_view->setObjectName(QStringLiteral("folderChips"));
    m_view->setItemDelegate(new NoteFolderChipDelegate(m_view));
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(false);
    // Each chip is as wide as its text, measured a batch at a time: all at once, tens of thousands held the
    // window.
    m_view->setUniformItemSizes(false);
    m_view->setLayoutMode(QListView::Batched);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_folders, &NoteFolderList::chosen, this, &NoteFolderChipBar::folderChosen);
    connect(m_folders, &NoteFolderList::deleteRequested, this, &NoteFolderChipBar::deleteRequested);
    connect(m_folders, &NoteFolderList::pressed, this, &NoteFolderChipBar::press);
    connect(m_folders, &NoteFolderList::released, this, &NoteFolderChipBar::release);
    connect(m_folders, &NoteFolderList::pointerMoved, this, &NoteFolderChipBar::pointAt);

    m_hold.setSingleShot(true);
    m_hold.setInterval(longPressMsecs);
    connect(&m_hold, &QTimer::timeout, this, &NoteFolderChipBar::held);

    auto *add = new QToolButton;
    add->setObjectName(QStringLiteral("addFolderButton"));
    add->setToolTip(QStringLiteral("新建目录"));
    add->setAutoRaise(true);
    add->setCursor(Qt::PointingHandCursor);
    add->setIcon(QIcon(NotebookIcons::pixmap(NotebookIcons::Shape::FolderPlus, AppTheme::accent(), 20)));
    add->setIconSize(QSize(20, 20));
    connect(add, &QToolButton::clicked, this, &NoteFolderChipBar::addFolderRequested);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(m_view, 1);
    layout->addWidget(add);
}

// The same folders again keep the strip as it is; another choice only changes which chip is filled.
void NoteFolderChipBar::setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected)
{
    m_folders->set(entries, selected);
}

// The chip under `at`, not the room beside or under it.
QModelIndex NoteFolderChipBar::chipAt(const QPoint &at) const
{
    const QModelIndex index = m_view->indexAt(at);
    if (!index.isValid()
        || !NoteFolderChipDelegate::chipRect(m_view->visualRect(index), index.data().toString()).contains(at))
        return {};
    return index;
}

// The pointing hand over a chip, as over a button.
void NoteFolderChipBar::pointAt(const QPoint &at)
{
    if (chipAt(at).isValid())
        m_view->viewport()->setCursor(Qt::PointingHandCursor);
    else
        m_view->viewport()->unsetCursor();
}

void NoteFolderChipBar::press(const QPoint &at)
{
    m_held = false;
    m_pressed = chipAt(at);
    if (m_pressed.isValid())
        m_hold.start();
}

void NoteFolderChipBar::release(const QPoint &at)
{
    m_hold.stop();
    const QModelIndex pressed = std::exchange(m_pressed, {});
    if (std::exchange(m_held, false))
        return;
    if (const NoteFolderEntry *entry = m_folders->entry(pressed); entry && chipAt(at) == pressed)
        emit folderChosen(entry->id);
}

// Held long enough on a folder's chip: the press deletes it and chooses nothing. All notes' chip cannot be
// deleted; its release still chooses it.
void NoteFolderChipBar::held()
{
    const NoteFolderEntry *entry = m_folders->entry(m_pressed);
    if (!entry || !entry->id)
        return;
    m_held = true;
    emit deleteRequested(*entry->id);
}
