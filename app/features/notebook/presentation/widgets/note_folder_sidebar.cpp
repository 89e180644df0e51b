#include "features/notebook/presentation/widgets/note_folder_sidebar.h"

#include "shared/theme/app_theme.h"
#include "features/notebook/presentation/widgets/note_click_frame.h"
#include "features/notebook/presentation/widgets/note_folder_icon.h"
#include "features/notebook/presentation/widgets/note_folder_rows.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton *sidebarButton(const QString &text, const QColor &ground, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    button->setMinimumHeight(36);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; }"
                                         " QPushButton:hover { background: %3; }")
                              .arg(ground.name(), AppTheme::onAccent().name(), ground.lighter(115).name()));
    return button;
}

QLabel *countBadge(int count)
{
    auto *badge = TextLabel::plain(QString::number(count));
    badge->setObjectName(QStringLiteral("folderCount"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumWidth(22);
    badge->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    return badge;
}

// The rows' looks, in the sheet of the sidebar: a sheet per row made Qt build a style for each of
// them, and showing a list of hundreds of folders held the window.
QString rowsSheet()
{
    QColor tint = AppTheme::accent();
    tint.setAlpha(56);
    QColor badge = AppTheme::onAccent();
    badge.setAlpha(30);
    return QStringLiteral("#folderRow { background: transparent; border-radius: 6px; }"
                          " #folderRow[selected=\"true\"] { background: %1; }"
                          " #folderIcon { background: transparent; }"
                          " #folderName { color: %2; background: transparent; }"
                          " #folderName[selected=\"true\"] { color: %3; }"
                          " #folderCount { background: %4; color: %2; border-radius: 9px; padding: 1px 6px; }"
                          " #deleteFolderButton { border: none; background: transparent; }")
        .arg(AppTheme::css(tint), AppTheme::sidebarText().name(), AppTheme::onAccent().name(),
             AppTheme::css(badge));
}

} // namespace

NoteFolderSidebar::NoteFolderSidebar(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea),
      m_rows(
          m_scroll, Qt::Vertical,
          [this](const NoteFolderEntry &entry, bool selected, QWidget *parent) {
              return row(entry, selected, parent);
          },
          [](QWidget *row, const NoteFolderEntry &entry) {
              row->findChild<QLabel *>(QStringLiteral("folderCount"))->setText(QString::number(entry.count));
          })
{
    setObjectName(QStringLiteral("noteFolderSidebar"));
    setFixedWidth(fixedWidth);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#noteFolderSidebar { background: %1; } ")
                      .arg(AppTheme::sidebarBackground().name())
                  + rowsSheet());

    QPushButton *addFolder = sidebarButton(QStringLiteral("＋ 新建目录"), AppTheme::sidebarButton(), "addFolderButton");
    QPushButton *newNote = sidebarButton(QStringLiteral("✏ 新建笔记"), AppTheme::accent(), "sidebarNewNoteButton");
    connect(addFolder, &QPushButton::clicked, this, &NoteFolderSidebar::addFolderRequested);
    connect(newNote, &QPushButton::clicked, this, &NoteFolderSidebar::newNoteRequested);

    auto *caption = TextLabel::plain(QStringLiteral("我的目录"));
    QFont captionFont = AppTheme::font(AppTheme::TextStyle::Caption);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::sidebarMuted().name()));

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_rows.content()->setObjectName(QStringLiteral("folderRows"));
    m_rows.content()->setStyleSheet(QStringLiteral("#folderRows { background: transparent; }"));
    m_rows.setSpacing(2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(addFolder);
    layout->addWidget(newNote);
    layout->addSpacing(10);
    layout->addWidget(caption);
    layout->addWidget(m_scroll, 1);
}

// The same folders again (a note opened, a new note begun) keep their rows; another choice only
// changes which row is tinted.
void NoteFolderSidebar::setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected)
{
    m_rows.set(entries, selected, isVisible());
}

void NoteFolderSidebar::showEvent(QShowEvent *event)
{
    m_rows.shown();
    QWidget::showEvent(event);
}

QWidget *NoteFolderSidebar::row(const NoteFolderEntry &entry, bool selected, QWidget *parent)
{
    const std::optional<qint64> id = entry.id;
    auto *row = new NoteClickFrame([this, id] { emit folderChosen(id); }, parent);
    row->setObjectName(QStringLiteral("folderRow"));
    row->setProperty("selected", selected);
    auto *icon = new NoteFolderIcon(PeerText::bounded(entry.icon));
    icon->setObjectName(QStringLiteral("folderIcon"));
    auto *name = new ElidedLabel(PeerText::bounded(entry.name));
    name->setObjectName(QStringLiteral("folderName"));
    name->setProperty("selected", selected);
    name->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 7, 6, 7);
    layout->setSpacing(8);
    layout->addWidget(icon);
    layout->addWidget(name, 1);
    layout->addWidget(countBadge(entry.count));
    if (id) {
        auto *cross = new QToolButton;
        cross->setObjectName(QStringLiteral("deleteFolderButton"));
        cross->setAutoRaise(true);
        cross->setCursor(Qt::PointingHandCursor);
        cross->setIcon(QIcon(NotebookIcons::pixmap(NotebookIcons::Shape::Close, AppTheme::sidebarMuted(), 12)));
        cross->setIconSize(QSize(12, 12));
        const qint64 folder = *id;
        connect(cross, &QToolButton::clicked, this, [this, folder] { emit deleteRequested(folder); });
        layout->addWidget(cross);
    }
    return row;
}
