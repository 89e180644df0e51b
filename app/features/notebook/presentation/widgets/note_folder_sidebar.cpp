/*
 * Builds a fixed-width column of two buttons, a caption and a painted folder list, and turns
 * clicks on the list into choices and deletions. NoteFolderList feeds the view and reports its
 * input: key choices go straight out as this widget's signals, while pointer positions go through
 * press(), release() and pointAt(). press() remembers the row and whether its cross was hit, and
 * release() acts only if the pointer is still there. Hits are tested against the delegate's own
 * rectangles, so they match what is painted.
 */
#include "features/notebook/presentation/widgets/note_folder_sidebar.h"

#include "features/notebook/presentation/widgets/note_folder_list.h"
#include "features/notebook/presentation/widgets/note_folder_row_delegate.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/painted_list_view.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The button is made without a parent and gets one from the layout it is added to. Its ground
// turns 15% lighter under the pointer.
QPushButton *sidebarButton(const QString &text, const QColor &ground, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    button->setMinimumHeight(36);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; }"
                       " QPushButton:hover { background: %3; }")
            .arg(ground.name(), AppTheme::onAccent().name(), ground.lighter(115).name()));
    return button;
}

// "📈 交易心得 (3)": what a row shows.
QString folderRowText(const NoteFolderEntry &entry)
{
    return entry.icon + u' ' + entry.name + QStringLiteral(" (") + QString::number(entry.count) + u')';
}

} // namespace

// m_view has to exist before m_folders, which becomes its model's owner and its child; the header
// declares them in that order.
NoteFolderSidebar::NoteFolderSidebar(QWidget *parent)
    : QWidget(parent),
      m_view(new PaintedListView),
      m_folders(new NoteFolderList(m_view, folderRowText))
{
    setObjectName(QStringLiteral("noteFolderSidebar"));
    setFixedWidth(fixedWidth);
    // A QWidget subclass doesn't paint a style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#noteFolderSidebar { background: %1; }").arg(AppTheme::sidebarBackground().name()));

    QPushButton *addFolder
        = sidebarButton(QStringLiteral("＋ 新建目录"), AppTheme::sidebarButton(), "addFolderButton");
    QPushButton *newNote
        = sidebarButton(QStringLiteral("✏ 新建笔记"), AppTheme::accent(), "sidebarNewNoteButton");
    connect(addFolder, &QPushButton::clicked, this, &NoteFolderSidebar::addFolderRequested);
    connect(newNote, &QPushButton::clicked, this, &NoteFolderSidebar::newNoteRequested);

    auto *caption = TextLabel::plain(QStringLiteral("我的目录"));
    QFont captionFont = AppTheme::font(AppTheme::TextStyle::Caption);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::sidebarMuted().name()));

    m_view->setObjectName(QStringLiteral("folderRows"));
    m_view->setItemDelegate(new NoteFolderRowDelegate(m_view));
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // These two come from the keys; the pointer's choices and deletions are emitted by release().
    connect(m_folders, &NoteFolderList::chosen, this, &NoteFolderSidebar::folderChosen);
    connect(m_folders, &NoteFolderList::deleteRequested, this, &NoteFolderSidebar::deleteRequested);
    connect(m_folders, &NoteFolderList::pressed, this, &NoteFolderSidebar::press);
    connect(m_folders, &NoteFolderList::released, this, &NoteFolderSidebar::release);
    connect(m_folders, &NoteFolderList::pointerMoved, this, &NoteFolderSidebar::pointAt);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(addFolder);
    layout->addWidget(newNote);
    layout->addSpacing(10);
    layout->addWidget(caption);
    // The stretch gives the list all the height the other parts leave.
    layout->addWidget(m_view, 1);
}

// The same folders again (a note opened, a new note begun) keep the list as it is; another choice only
// changes which row is tinted.
void NoteFolderSidebar::setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected)
{
    m_folders->set(entries, selected);
}

QListView *NoteFolderSidebar::view() const
{
    return m_view;
}

void NoteFolderSidebar::press(const QPoint &at)
{
    // indexAt() also finds an item by the gap at its foot, which rowRect() leaves out: in an item
    // 36 px high the row covers y 0 to 33, and a press at 34 hits nothing.
    const QModelIndex index = m_view->indexAt(at);
    const bool onRow
        = index.isValid() && NoteFolderRowDelegate::rowRect(m_view->visualRect(index)).contains(at);
    // A model reset makes a persistent index invalid, so a press whose rows are replaced before
    // the release is dropped instead of landing on another folder.
    m_pressed = onRow ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_pressedCross = onRow && onCross(index, at);
}

// A press and release on one row chooses it, on the cross deletes its folder: a press on the cross that ends
// off it, as on a button, does nothing.
void NoteFolderSidebar::release(const QPoint &at)
{
    // Taken and cleared at once, so one press serves one release.
    const QModelIndex pressed = std::exchange(m_pressed, {});
    const NoteFolderEntry *entry = m_folders->entry(pressed);
    // The null test comes first: with no row pressed, the invalid index would equal the one
    // indexAt() gives off the rows.
    if (!entry || m_view->indexAt(at) != pressed
        || !NoteFolderRowDelegate::rowRect(m_view->visualRect(pressed)).contains(at))
        return;
    // A press on the row's other parts chooses it even if released over the cross.
    if (!m_pressedCross) {
        emit folderChosen(entry->id);
        return;
    }
    // onCross() holds only for a row with an id, so there is one to dereference. As above, `entry`
    // isn't read after the signal, whose slots may replace the folders.
    if (onCross(pressed, at))
        emit deleteRequested(*entry->id);
}

// The pointing hand over a row, as over a button.
void NoteFolderSidebar::pointAt(const QPoint &at)
{
    const QModelIndex index = m_view->indexAt(at);
    if (index.isValid() && NoteFolderRowDelegate::rowRect(m_view->visualRect(index)).contains(at))
        m_view->viewport()->setCursor(Qt::PointingHandCursor);
    else
        m_view->viewport()->unsetCursor();
}

bool NoteFolderSidebar::onCross(const QModelIndex &index, const QPoint &at) const
{
    // The id is tested because crossRect() gives a rectangle for the all-notes row too, where no
    // cross is painted. For an item at x 0 and 196 px wide the cross covers x 175 to 189.
    return index.data(NoteFolderList::IdRole).isValid()
           && NoteFolderRowDelegate::crossRect(m_view->visualRect(index)).contains(at);
}
