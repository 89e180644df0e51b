/*
 * Builds the form a note is written in and moves a NoteDraft through it: start() fills the
 * widgets, draft() reads the values back. The title and stock keys live in their widgets, while
 * the date and folder are held in m_date and m_directoryId and their widgets only show them. The
 * body is not part of the draft; it stays with the controller given to start(), which also drives
 * the toolbar and the length. Saving, cancelling, picking a date and adding stocks go out as
 * signals, and the owner answers through setDate(), addStocks() and setSaving().
 */
#include "features/notebook/presentation/widgets/note_editor_panel.h"

#include "shared/theme/app_theme.h"
#include "core/utils/date_utils.h"
#include "features/notebook/presentation/widgets/note_stock_tags.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/rich_text/diary_toolbar.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_editor.h"
#include "core/utils/peer_text.h"
#include "core/utils/whole_characters.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Widths of an "x" the folder box shows at its narrowest, beside its icon: a short folder's name.
constexpr int kFolderBoxCharacters = 12;

// Makes a new frame at each call, because a widget can stand in only one place of a layout and the
// panel needs several dividers.
QFrame *line()
{
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::divider().name()));
    return divider;
}

} // namespace

NoteEditorPanel::NoteEditorPanel(QWidget *parent)
    : QWidget(parent),
      m_banner(TextLabel::plain()),
      m_title(new QLineEdit),
      m_dateText(TextLabel::plain()),
      m_folder(new ChoiceBox),
      m_stocks(new NoteStockTags(true)),
      m_toolbarSlot(new QVBoxLayout),
      m_editor(new RichTextEditor),
      m_length(TextLabel::plain()),
      m_save(new PlatformButton(QStringLiteral("保存"), {}, true))
{
    setObjectName(QStringLiteral("noteEditorPanel"));
    // A QWidget subclass does not paint a style sheet's background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#noteEditorPanel { background: %1; }").arg(AppTheme::surface().name()));

    m_banner->setObjectName(QStringLiteral("editorBanner"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    m_banner->setStyleSheet(QStringLiteral("#editorBanner { background: %1; color: %2; padding: 6px; }")
                                .arg(AppTheme::hoverBackground().name(), AppTheme::accent().name()));

    m_title->setObjectName(QStringLiteral("titleField"));
    m_title->setPlaceholderText(QStringLiteral("输入笔记标题…"));
    m_title->setFrame(false);
    QFont titleFont = AppTheme::font(AppTheme::TextStyle::Title);
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);

    auto *dateBox = new QPushButton;
    dateBox->setObjectName(QStringLiteral("dateBox"));
    dateBox->setCursor(Qt::PointingHandCursor);
    dateBox->setStyleSheet(QStringLiteral("#dateBox { border: 1px solid %1; border-radius: 6px; background: %2; }")
                               .arg(AppTheme::divider().name(), AppTheme::surface().name()));
    auto *dateLayout = new QHBoxLayout(dateBox);
    dateLayout->setContentsMargins(10, 6, 12, 6);
    auto *calendarIcon = TextLabel::plain();
    calendarIcon->setPixmap(NotebookIcons::pixmap(NotebookIcons::Shape::Calendar, AppTheme::secondaryText(), 14));
    m_dateText->setObjectName(QStringLiteral("dateText"));
    dateLayout->addWidget(calendarIcon);
    dateLayout->addWidget(m_dateText);
    // A QPushButton takes its size from its own text and icon, not from a layout inside it.
    // Without these minimums the button, which has no text of its own, could come out too small
    // for the icon and date.
    dateBox->setMinimumWidth(140);
    dateBox->setMinimumHeight(32);
    connect(dateBox, &QPushButton::clicked, this, &NoteEditorPanel::pickDateRequested);

    m_folder->setObjectName(QStringLiteral("folderBox"));
    m_folder->setMinimumHeight(32);
    m_folder->fitNamesOfAnyLength(kFolderBoxCharacters);
    m_folder->searchWhenLong(QStringLiteral("搜索目录"));
    fillFolders();
    // QComboBox emits activated only for a choice of the user, so the setCurrentIndex() in
    // selectDirectory() does not come back through here. The unfiled entry carries no data, and
    // its invalid QVariant becomes an empty id.
    connect(m_folder, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_folder->itemData(index);
        m_directoryId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });

    auto *dateAndFolder = new QHBoxLayout;
    dateAndFolder->setSpacing(10);
    dateAndFolder->addWidget(dateBox);
    dateAndFolder->addWidget(m_folder, 1);

    connect(m_stocks, &NoteStockTags::addRequested, this, &NoteEditorPanel::addStockRequested);

    auto *head = new QVBoxLayout;
    head->setContentsMargins(20, 12, 20, 10);
    head->setSpacing(10);
    head->addWidget(m_title);
    head->addLayout(dateAndFolder);
    head->addWidget(m_stocks);

    m_editor->setObjectName(QStringLiteral("noteEditor"));
    m_length->setObjectName(QStringLiteral("lengthText"));
    m_length->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::secondaryText().name()));
    m_save->setObjectName(QStringLiteral("saveButton"));
    auto *cancel = new PlatformButton(QStringLiteral("取消"), [this] { emit cancelRequested(); });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 10, 20, 12);
    footer->setSpacing(8);
    footer->addWidget(m_length);
    footer->addStretch();
    footer->addWidget(cancel);
    footer->addWidget(m_save);

    // The slot stays empty until start() puts a toolbar in it.
    m_toolbarSlot->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_banner);
    layout->addLayout(head);
    layout->addWidget(line());
    layout->addLayout(m_toolbarSlot);
    layout->addWidget(line());
    layout->addWidget(m_editor, 1);
    layout->addWidget(line());
    layout->addLayout(footer);
    // The save button was made with an empty handler; this call gives it the one that emits
    // saveRequested().
    setSaving(false);
}

void NoteEditorPanel::start(const NoteDraft &draft, bool isNew, RichTextController *controller,
                            DiaryToolbar *toolbar)
{
    m_banner->setText(isNew ? QStringLiteral("📝 新建笔记") : QStringLiteral("📝 编辑模式"));
    m_title->setText(draft.title);
    m_stocks->setKeys(draft.stocks);
    m_directoryId = draft.directoryId;
    setDate(draft.date);
    // Needs m_directoryId set just above, and the folders already given: an id not found among the
    // entries is dropped here, and a later setDirectories() does not bring it back.
    selectDirectory();

    // The panel owns the toolbar, so the last one goes before the new one takes its place. Each
    // call therefore needs a fresh toolbar; passing the current one again would delete it before
    // use.
    delete m_toolbar;
    m_toolbar = toolbar;
    m_toolbarSlot->addWidget(toolbar);
    // Without this, an earlier controller would go on updating the length, and the same controller
    // given twice would call showLength() twice per change. Only connections to this panel are
    // cut.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    m_editor->setController(controller);
    connect(controller, &RichTextController::documentChanged, this, &NoteEditorPanel::showLength);
    // The toolbar is the receiver, so these connections end by themselves when the next start()
    // deletes it.
    for (auto signal : {&RichTextController::documentChanged, &RichTextController::selectionChanged,
                        &RichTextController::pendingStyleChanged})
        connect(controller, signal, toolbar, &DiaryToolbar::refresh);
    // The connections report only later changes, so the length of the text already in the
    // controller has to be shown now.
    showLength();
    setSaving(false);
}

// The page gives its folders at every change it shows.
void NoteEditorPanel::setDirectories(const QList<EnlightenmentDirectory> &directories)
{
    if (directories == m_directories)
        return;
    m_directories = directories;
    fillFolders();
}

// Every folder is an entry, made into the box's model at once: the box measures none of them (its width
// is set), and past a few its list opens with a search over a view that draws only the rows in view.
void NoteEditorPanel::fillFolders()
{
    // The unfiled entry must stay first and without data: selectDirectory() uses index 0 for a
    // note with no folder.
    QList<QStandardItem *> entries{new QStandardItem(QStringLiteral("未分类"))};
    entries.reserve(m_directories.size() + 1);
    for (const EnlightenmentDirectory &directory : std::as_const(m_directories)) {
        // A folder without an id could not be told from the unfiled entry when chosen, so it gets
        // no entry. Rows may thus differ from positions in m_directories, and folders are looked
        // up by id.
        if (!directory.id)
            continue;
        auto *entry = new QStandardItem(PeerText::bounded(directory.icon + QLatin1Char(' ') + directory.name));
        entry->setData(*directory.id, Qt::UserRole);
        entries.append(entry);
    }
    // The cast is unchecked. It relies on the box keeping a QStandardItemModel, the kind a
    // QComboBox makes by default.
    auto *items = static_cast<QStandardItemModel *>(m_folder->model());
    items->clear();
    items->invisibleRootItem()->appendRows(entries);
    // Clearing the model lost the current choice, so it is set again from m_directoryId.
    selectDirectory();
}

// A folder that is no longer there shows, and saves, as unfiled.
void NoteEditorPanel::selectDirectory()
{
    // With folders 7 and 9 at rows 1 and 2, id 9 gives index 2. Id 8 gives -1, so the id is reset
    // and row 0 is shown, which keeps the box and draft() in step.
    const int index = m_directoryId ? m_folder->findData(*m_directoryId) : 0;
    if (index < 0)
        m_directoryId.reset();
    m_folder->setCurrentIndex(std::max(index, 0));
}

// The title goes out as typed, without trimming, and can be empty.
NoteDraft NoteEditorPanel::draft() const
{
    return {m_title->text(), m_stocks->keys(), m_date, m_directoryId};
}

void NoteEditorPanel::setDate(const QDateTime &date)
{
    // The whole QDateTime is kept and handed back by draft(); the label's formatted text is never
    // read back.
    m_date = date;
    m_dateText->setText(date.toString(DateUtils::dayFormat));
}

void NoteEditorPanel::addStocks(const QStringList &keys)
{
    m_stocks->addKeys(keys);
}

// With the handler taken away a press emits no second saveRequested(). After a save that leaves
// the panel open the owner must pass false, or the button stays without effect until the next
// start().
void NoteEditorPanel::setSaving(bool saving)
{
    if (saving)
        m_save->setOnPressed({});
    else
        m_save->setOnPressed([this] { emit saveRequested(); });
}

// Space at both ends is left out before counting, so "  ab c " is counted as "ab c". The
// controller is held by a QPointer, so one that has been deleted reads as null and gives 0.
void NoteEditorPanel::showLength()
{
    // Characters as a person counts them: an emoji or a flag is one.
    const qsizetype length = m_controller ? WholeCharacters::count(m_controller->plainText().trimmed()) : 0;
    m_length->setText(QStringLiteral("%1 字").arg(length));
}
