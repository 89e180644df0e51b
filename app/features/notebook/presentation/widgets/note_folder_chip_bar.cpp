#include "features/notebook/presentation/widgets/note_folder_chip_bar.h"

#include "shared/theme/app_theme.h"
#include "features/notebook/presentation/widgets/note_folder_chip.h"
#include "features/notebook/presentation/widgets/note_folder_rows.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/left_out_note.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

#include <QToolButton>

NoteFolderChipBar::NoteFolderChipBar(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea),
      m_rows(m_scroll, QStringLiteral("folderChip"),
             [this](const QList<NoteFolderEntry> &entries, std::optional<qint64> selected) {
                 return chipsWidget(entries, selected);
             })
{
    setObjectName(QStringLiteral("noteFolderChipBar"));
    setFixedHeight(fixedHeight);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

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
    layout->addWidget(m_scroll, 1);
    layout->addWidget(add);
}

// The same folders again keep their chips; another choice only changes which chip is filled (NoteFolderRows).
void NoteFolderChipBar::setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected)
{
    m_rows.set(entries, selected, isVisible());
}

void NoteFolderChipBar::showEvent(QShowEvent *event)
{
    m_rows.shown();
    QWidget::showEvent(event);
}

QWidget *NoteFolderChipBar::chipsWidget(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected)
{
    auto *content = new QWidget;
    content->setStyleSheet(NoteFolderChip::stripStyleSheet());
    auto *chips = new QHBoxLayout(content);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    for (const NoteFolderEntry &entry : entries.mid(0, 1 + LeftOutNote::maxItems)) {
        const QString text = entry.id ? PeerText::bounded(entry.icon + u' ' + entry.name)
                                            + QStringLiteral(" (") + QString::number(entry.count) + u')'
                                      : QStringLiteral("📋 全部");
        auto *chip = new NoteFolderChip(text, entry.id == selected);
        chip->setProperty("folderId", entry.id ? QVariant(*entry.id) : QVariant());
        const std::optional<qint64> id = entry.id;
        connect(chip, &QPushButton::clicked, this, [this, id] { emit folderChosen(id); });
        if (id) {
            const qint64 folder = *id;
            connect(chip, &NoteFolderChip::longPressed, this, [this, folder] { emit deleteRequested(folder); });
        }
        chips->addWidget(chip);
    }
    if (QLabel *leftOut
        = LeftOutNote::create(entries.size() - 1 - LeftOutNote::maxItems, QStringLiteral("个目录")))
        chips->addWidget(leftOut);
    chips->addStretch();
    return content;
}
