#include "features/notebook/presentation/widgets/note_editor_panel.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/flow_layout.h"
#include "core/utils/date_utils.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/rich_text/diary_toolbar.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_editor.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Widths of an "x" the folder box shows at its narrowest, beside its icon: a short folder's name.
constexpr int kFolderBoxCharacters = 12;

QFrame *line()
{
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::divider().name()));
    return divider;
}

// An amber chip with the stock key and a small cross that removes it.
QWidget *stockChip(const QString &key, std::function<void()> remove)
{
    auto *chip = new QFrame;
    chip->setObjectName(QStringLiteral("stockChip"));
    chip->setProperty("stockKey", key);
    chip->setStyleSheet(QStringLiteral("#stockChip { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                       " QLabel { color: %2; background: transparent; }")
                            .arg(AppTheme::stockTagBackground().name(), AppTheme::stockTag().name()));
    auto *text = TextLabel::plain(key);
    text->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    auto *cross = new QToolButton;
    cross->setObjectName(QStringLiteral("removeStockButton"));
    cross->setAutoRaise(true);
    cross->setCursor(Qt::PointingHandCursor);
    cross->setIcon(QIcon(NotebookIcons::pixmap(NotebookIcons::Shape::Close, AppTheme::stockTag(), 12)));
    cross->setIconSize(QSize(12, 12));
    cross->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    QObject::connect(cross, &QToolButton::clicked, chip, [remove = std::move(remove)] { remove(); });
    auto *layout = new QHBoxLayout(chip);
    layout->setContentsMargins(10, 3, 6, 3);
    layout->setSpacing(4);
    layout->addWidget(text);
    layout->addWidget(cross);
    return chip;
}

} // namespace

NoteEditorPanel::NoteEditorPanel(QWidget *parent)
    : QWidget(parent),
      m_banner(TextLabel::plain()),
      m_title(new QLineEdit),
      m_dateText(TextLabel::plain()),
      m_folder(new ChoiceBox),
      m_stocks(new QWidget),
      m_toolbarSlot(new QVBoxLayout),
      m_editor(new RichTextEditor),
      m_length(TextLabel::plain()),
      m_save(new PlatformButton(QStringLiteral("保存"), {}, true))
{
    setObjectName(QStringLiteral("noteEditorPanel"));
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
    dateBox->setMinimumWidth(140);
    dateBox->setMinimumHeight(32);
    connect(dateBox, &QPushButton::clicked, this, &NoteEditorPanel::pickDateRequested);

    m_folder->setObjectName(QStringLiteral("folderBox"));
    m_folder->setMinimumHeight(32);
    m_folder->fitNamesOfAnyLength(kFolderBoxCharacters);
    connect(m_folder, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_folder->itemData(index);
        m_directoryId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });

    auto *dateAndFolder = new QHBoxLayout;
    dateAndFolder->setSpacing(10);
    dateAndFolder->addWidget(dateBox);
    dateAndFolder->addWidget(m_folder, 1);

    new FlowLayout(m_stocks, 6);
    m_stocks->layout()->setContentsMargins(0, 0, 0, 0);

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
    setSaving(false);
}

void NoteEditorPanel::start(const NoteDraft &draft, bool isNew, RichTextController *controller,
                            DiaryToolbar *toolbar)
{
    m_banner->setText(isNew ? QStringLiteral("📝 新建笔记") : QStringLiteral("📝 编辑模式"));
    m_title->setText(draft.title);
    m_stockKeys = draft.stocks;
    m_directoryId = draft.directoryId;
    setDate(draft.date);
    fillFolders();
    showStocks();

    delete m_toolbar;
    m_toolbar = toolbar;
    m_toolbarSlot->addWidget(toolbar);
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    m_editor->setController(controller);
    connect(controller, &RichTextController::documentChanged, this, &NoteEditorPanel::showLength);
    for (auto signal : {&RichTextController::documentChanged, &RichTextController::selectionChanged,
                        &RichTextController::pendingStyleChanged})
        connect(controller, signal, toolbar, &DiaryToolbar::refresh);
    showLength();
    setSaving(false);
}

void NoteEditorPanel::setDirectories(const QList<EnlightenmentDirectory> &directories)
{
    m_directories = directories;
    fillFolders();
}

// The box lists the first LeftOutNote::maxItems folders, and the note's own wherever it stands, then a
// line that cannot be chosen naming how many more there are: a combo box measures every item it holds.
void NoteEditorPanel::fillFolders()
{
    m_folder->clear();
    m_folder->addItem(QStringLiteral("未分类"));
    qsizetype leftOut = 0;
    for (const EnlightenmentDirectory &directory : std::as_const(m_directories)) {
        if (!directory.id)
            continue;
        if (m_folder->count() > LeftOutNote::maxItems && directory.id != m_directoryId) {
            ++leftOut;
            continue;
        }
        m_folder->addItem(PeerText::bounded(directory.icon + QLatin1Char(' ') + directory.name),
                          *directory.id);
    }
    if (leftOut > 0) {
        m_folder->addItem(LeftOutNote::text(leftOut, QStringLiteral("个目录")));
        if (auto *items = qobject_cast<QStandardItemModel *>(m_folder->model()))
            items->item(m_folder->count() - 1)->setEnabled(false);
    }
    selectDirectory();
}

// A folder that is no longer there shows, and saves, as unfiled.
void NoteEditorPanel::selectDirectory()
{
    const int index = m_directoryId ? m_folder->findData(*m_directoryId) : 0;
    if (index < 0)
        m_directoryId.reset();
    m_folder->setCurrentIndex(std::max(index, 0));
}

NoteDraft NoteEditorPanel::draft() const
{
    return {m_title->text(), m_stockKeys, m_date, m_directoryId};
}

void NoteEditorPanel::setDate(const QDateTime &date)
{
    m_date = date;
    m_dateText->setText(date.toString(DateUtils::dayFormat));
}

void NoteEditorPanel::addStocks(const QStringList &keys)
{
    for (const QString &key : keys) {
        if (!m_stockKeys.contains(key))
            m_stockKeys.append(key);
    }
    showStocks();
}

void NoteEditorPanel::setSaving(bool saving)
{
    if (saving)
        m_save->setOnPressed({});
    else
        m_save->setOnPressed([this] { emit saveRequested(); });
}

void NoteEditorPanel::showStocks()
{
    QLayout *flow = m_stocks->layout();
    // A chip may be removing itself: the old ones go once its click is over.
    while (QLayoutItem *item = flow->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    // A chip for each of the first keys; a note the server sent may carry tens of thousands, and all are
    // kept and saved.
    for (const QString &key : m_stockKeys.mid(0, LeftOutNote::maxItems)) {
        flow->addWidget(stockChip(key, [this, key] {
            m_stockKeys.removeAll(key);
            showStocks();
        }));
    }
    const qsizetype leftOut = m_stockKeys.size() - LeftOutNote::maxItems;
    if (QLabel *note = LeftOutNote::create(leftOut, QStringLiteral("只股票")))
        flow->addWidget(note);
    auto *add = new PlatformButton(QStringLiteral("+ 添加股票"), [this] { emit addStockRequested(); }, false,
                                   ButtonSize::small);
    add->setObjectName(QStringLiteral("addStockButton"));
    flow->addWidget(add);
}

void NoteEditorPanel::showLength()
{
    const int length = m_controller ? int(m_controller->plainText().trimmed().size()) : 0;
    m_length->setText(QStringLiteral("%1 字").arg(length));
}
