#include "features/notebook/presentation/widgets/note_folder_chip_bar.h"

#include "shared/theme/app_theme.h"
#include "features/notebook/presentation/widgets/note_folder_chip.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/left_out_note.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

NoteFolderChipBar::NoteFolderChipBar(QWidget *parent) : QWidget(parent), m_chips(new QHBoxLayout)
{
    setObjectName(QStringLiteral("noteFolderChipBar"));
    setFixedHeight(fixedHeight);
    auto *content = new QWidget;
    auto *contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addLayout(m_chips);
    contentLayout->addStretch();
    m_chips->setSpacing(6);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);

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
    layout->addWidget(scroll, 1);
    layout->addWidget(add);
}

void NoteFolderChipBar::setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected)
{
    // The chip clicked may be the one asking for the new chips: the old ones go once its click is over.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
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
        m_chips->addWidget(chip);
    }
    if (QLabel *leftOut
        = LeftOutNote::create(entries.size() - 1 - LeftOutNote::maxItems, QStringLiteral("个目录")))
        m_chips->addWidget(leftOut);
}
