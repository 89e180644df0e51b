#include "features/notebook/presentation/widgets/note_folder_chip_bar.h"

#include "shared/theme/app_theme.h"
#include "features/notebook/presentation/widgets/note_folder_chip.h"
#include "features/notebook/presentation/widgets/note_folder_rows.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "core/utils/peer_text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>

namespace {

// The widest a folder's name shows on its chip, cut with an ellipsis: a name as long as a paste made a chip
// wider than the strip, and tens of thousands of such chips passed the widest a widget can be, so that the
// strip stopped short of the last ones.
constexpr int kFolderChipNameWidth = 240;

// "📁 复盘 (3)" for a folder, "📋 全部" for all notes.
QString chipText(const NoteFolderEntry &entry)
{
    if (!entry.id)
        return QStringLiteral("📋 全部");
    const QFontMetrics metrics(AppTheme::font(AppTheme::TextStyle::Caption));
    const QString name
        = metrics.elidedText(PeerText::bounded(entry.icon + u' ' + entry.name), Qt::ElideRight, kFolderChipNameWidth);
    return name + QStringLiteral(" (") + QString::number(entry.count) + u')';
}

} // namespace

NoteFolderChipBar::NoteFolderChipBar(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea),
      m_rows(
          m_scroll, Qt::Horizontal,
          [this](const NoteFolderEntry &entry, bool selected, QWidget *parent) {
              return chip(entry, selected, parent);
          },
          [](QWidget *chip, const NoteFolderEntry &entry) {
              static_cast<NoteFolderChip *>(chip)->setText(chipText(entry));
          })
{
    setObjectName(QStringLiteral("noteFolderChipBar"));
    setFixedHeight(fixedHeight);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_rows.content()->setStyleSheet(NoteFolderChip::stripStyleSheet());
    m_rows.setSpacing(6);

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

QWidget *NoteFolderChipBar::chip(const NoteFolderEntry &entry, bool selected, QWidget *parent)
{
    auto *chip = new NoteFolderChip(chipText(entry), selected, parent);
    const std::optional<qint64> id = entry.id;
    connect(chip, &QPushButton::clicked, this, [this, id] { emit folderChosen(id); });
    if (id) {
        const qint64 folder = *id;
        connect(chip, &NoteFolderChip::longPressed, this, [this, folder] { emit deleteRequested(folder); });
    }
    return chip;
}
