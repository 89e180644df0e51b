#include "features/notebook/presentation/widgets/note_folder_sidebar.h"

#include "shared/theme/app_theme.h"
#include "features/notebook/presentation/widgets/note_click_frame.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/left_out_note.h"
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
    QColor ground = AppTheme::onAccent();
    ground.setAlpha(30);
    badge->setStyleSheet(QStringLiteral("#folderCount { background: %1; color: %2; border-radius: 9px; padding: 1px 6px; }")
                             .arg(AppTheme::css(ground), AppTheme::sidebarText().name()));
    return badge;
}

} // namespace

NoteFolderSidebar::NoteFolderSidebar(QWidget *parent) : QWidget(parent), m_rows(new QVBoxLayout)
{
    setObjectName(QStringLiteral("noteFolderSidebar"));
    setFixedWidth(fixedWidth);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#noteFolderSidebar { background: %1; }").arg(AppTheme::sidebarBackground().name()));

    QPushButton *addFolder = sidebarButton(QStringLiteral("＋ 新建目录"), AppTheme::sidebarButton(), "addFolderButton");
    QPushButton *newNote = sidebarButton(QStringLiteral("✏ 新建笔记"), AppTheme::accent(), "sidebarNewNoteButton");
    connect(addFolder, &QPushButton::clicked, this, &NoteFolderSidebar::addFolderRequested);
    connect(newNote, &QPushButton::clicked, this, &NoteFolderSidebar::newNoteRequested);

    auto *caption = TextLabel::plain(QStringLiteral("我的目录"));
    QFont captionFont = AppTheme::font(AppTheme::TextStyle::Caption);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::sidebarMuted().name()));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("folderRows"));
    content->setStyleSheet(QStringLiteral("#folderRows { background: transparent; }"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addLayout(m_rows);
    contentLayout->addStretch();
    m_rows->setSpacing(2);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(addFolder);
    layout->addWidget(newNote);
    layout->addSpacing(10);
    layout->addWidget(caption);
    layout->addWidget(scroll, 1);
}

void NoteFolderSidebar::setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected)
{
    // The row clicked may be the one asking for the new rows: the old ones go once its click is over.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const NoteFolderEntry &entry : entries.mid(0, 1 + LeftOutNote::maxItems))
        m_rows->addWidget(row(entry, entry.id == selected));
    if (QLabel *leftOut
        = LeftOutNote::create(entries.size() - 1 - LeftOutNote::maxItems, QStringLiteral("个目录")))
        m_rows->addWidget(leftOut);
}

QWidget *NoteFolderSidebar::row(const NoteFolderEntry &entry, bool selected)
{
    const std::optional<qint64> id = entry.id;
    auto *row = new NoteClickFrame([this, id] { emit folderChosen(id); });
    row->setObjectName(QStringLiteral("folderRow"));
    row->setProperty("folderId", id ? QVariant(*id) : QVariant());
    row->setProperty("selected", selected);
    QColor tint = AppTheme::accent();
    tint.setAlpha(56);
    row->setStyleSheet(QStringLiteral("#folderRow { background: %1; border-radius: 6px; }")
                           .arg(selected ? AppTheme::css(tint) : QStringLiteral("transparent")));
    const QColor labelColour = selected ? AppTheme::onAccent() : AppTheme::sidebarText();
    auto *icon = TextLabel::plain(PeerText::bounded(entry.icon));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *name = new ElidedLabel(PeerText::bounded(entry.name));
    name->setObjectName(QStringLiteral("folderName"));
    name->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(labelColour.name()));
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
        cross->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        const qint64 folder = *id;
        connect(cross, &QToolButton::clicked, this, [this, folder] { emit deleteRequested(folder); });
        layout->addWidget(cross);
    }
    return row;
}
