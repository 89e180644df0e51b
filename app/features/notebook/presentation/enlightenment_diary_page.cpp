/*
 * Runs the notebook page: it holds the notes and folders last read from the server and shows a
 * folder chooser, a list, and beside it an empty state, a reader or an editor. Actions change the
 * members first and then call refresh(), which sets the widgets from them. Server changes run as
 * coroutines that check after a wait that the page still exists. Two counters decide what a late
 * answer may do: m_quillSession tells whether the same note document is still open, and
 * m_noteChanges whether a note changed after a list was asked for.
 */
#include "features/notebook/presentation/enlightenment_diary_page.h"

#include "core/utils/ends_at_exit.h"
#include "core/utils/worker_pools.h"
#include "shared/theme/app_theme.h"
#include "app_simple/services/api_service.h"
#include "core/network/diary_image_server.h"
#include "core/utils/date_utils.h"
#include "shared/widgets/floating_note.h"
#include "core/utils/clock.h"
#include "features/notebook/presentation/note_content.h"
#include "features/notebook/domain/note_title_rule.h"
#include "features/notebook/presentation/note_date_picker.h"
#include "features/notebook/presentation/notebook_alerts.h"
#include "features/notebook/presentation/paste_key_filter.h"
#include "features/notebook/presentation/stock_picker_dialog.h"
#include "features/notebook/presentation/widgets/note_editor_panel.h"
#include "features/notebook/presentation/widgets/note_empty_state.h"
#include "features/notebook/presentation/widgets/note_folder_chip_bar.h"
#include "features/notebook/presentation/widgets/note_folder_sidebar.h"
#include "features/notebook/presentation/widgets/note_list_panel.h"
#include "features/notebook/presentation/widgets/note_reader_panel.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/navigation/navigator.h"
#include "shared/rich_text/diary_image_embed_builder.h"
#include "shared/rich_text/diary_image_loader.h"
#include "shared/rich_text/diary_image_picker.h"
#include "shared/rich_text/diary_image_urls.h"
#include "shared/rich_text/diary_toolbar.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_editor.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/text_label.h"
#include "core/utils/journal_time.h"
#include "core/utils/whole_characters.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kHeaderHeight = 52;
constexpr int kListWidth = 360;
constexpr std::chrono::seconds kPinNoticeTime{2};
// A refused or failed change: long enough to read a server's message.
constexpr std::chrono::seconds kRefusalNoticeTime{3};
const QString kEditorPlaceholder = QStringLiteral("开始写笔记…");
// Content from this many characters on (some 40 pages of formatted text) is read on a worker and put
// into the reader in steps, its start first: read at once, a 7 MB note held the window for seconds.
constexpr qsizetype kReadInStepsFrom = 64 * 1024;
// How much of a long note's content is read at once for its start: a screenful and more.
constexpr qsizetype kNoteStartCharacters = 32 * 1024;

// Whether a save that failed so surely left the note as it was: the server answered with a refusal, or
// nothing was sent. Without an answer (no connection, the time limit) the server may have kept it.
bool saveKeptNothing(const ApiError &failure)
{
    // saveEdit() gives up its claim on the sent pictures only for these kinds. A kind added later
    // falls to the default and counts as possibly saved, which keeps the pictures.
    switch (failure.kind()) {
    case ApiError::Kind::Status:
    case ApiError::Kind::Refused:
    case ApiError::Kind::MissingToken:
        return true;
    default:
        return false;
    }
}

} // namespace

EnlightenmentDiaryPage::EnlightenmentDiaryPage(std::optional<qint64> accountId, QWidget *parent)
    : QWidget(parent),
      m_api(std::make_unique<ApiService>()),
      m_accountId(accountId),
      m_imageLoader(new DiaryImageLoader(this)),
      m_pasteKey(new PasteKeyFilter([this](QObject *target) { return takesPasteKey(target); },
                                  [this] { handlePaste(); }, this))
{
    setObjectName(QStringLiteral("EnlightenmentDiaryPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#EnlightenmentDiaryPage { background: %1; }").arg(AppTheme::surface().name()));

    // The panels must exist before the refresh() at the end of the constructor, which sets all of
    // them, and before LoadStateView, which takes this view as its content.
    m_readyView = buildReadyView();
    m_content = new LoadStateView(m_readyView);
    m_content->setErrorIcon(NotebookIcons::pixmap(NotebookIcons::Shape::Error, AppTheme::errorRed(), 40));
    m_content->setRetry(QStringLiteral("重试"), [this] { load(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::divider().name()));
    layout->addWidget(divider);
    layout->addWidget(m_content, 1);
    refresh();
    load();
}

EnlightenmentDiaryPage::~EnlightenmentDiaryPage()
{
    // The filter's callbacks read this page's members, so it goes while they are still alive.
    delete m_pasteKey;
    // Needs m_api and m_diaries, which are destroyed only after this body has run.
    endPictureEditing();
    // The controller is a child of the page, and QObject would delete it only after the page's own
    // members are gone.
    delete m_quill;
}

QWidget *EnlightenmentDiaryPage::buildHeader()
{
    auto *header = new QWidget;
    header->setFixedHeight(kHeaderHeight);
    auto *accentBar = new QFrame;
    accentBar->setFixedSize(4, 20);
    accentBar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppTheme::accent().name()));
    auto *book = TextLabel::plain();
    book->setPixmap(NotebookIcons::pixmap(NotebookIcons::Shape::Book, AppTheme::accent(), 20));
    auto *title = TextLabel::plain(QStringLiteral("悟道笔记"));
    title->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeNotebookButton"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(QIcon(NotebookIcons::pixmap(NotebookIcons::Shape::Close, AppTheme::secondaryText(), 18)));
    close->setIconSize(QSize(18, 18));
    connect(close, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 0, 10, 0);
    layout->setSpacing(8);
    layout->addWidget(accentBar);
    layout->addWidget(book);
    layout->addWidget(title);
    layout->addStretch();
    layout->addWidget(close);
    return header;
}

QWidget *EnlightenmentDiaryPage::buildReadyView()
{
    auto *view = new QWidget;
    // The layout depends on this view's width, so its resize events are watched in eventFilter()
    // rather than the page's own.
    view->installEventFilter(this);
    m_sidebar = new NoteFolderSidebar;
    // Coroutine methods are connected through lambdas, which drop the returned task; the coroutine
    // runs on by itself and guards against the page going away.
    connect(m_sidebar, &NoteFolderSidebar::addFolderRequested, this, [this] { addDirectory(); });
    connect(m_sidebar, &NoteFolderSidebar::newNoteRequested, this, &EnlightenmentDiaryPage::newDiary);
    connect(m_sidebar, &NoteFolderSidebar::folderChosen, this, &EnlightenmentDiaryPage::selectDir);
    connect(m_sidebar, &NoteFolderSidebar::deleteRequested, this, [this](qint64 id) { deleteDirectory(id); });
    m_sidebarDivider = Divider::vertical();
    // The chip bar offers the same folder actions as the sidebar. Both are kept filled by
    // refresh(), and applyLayout() shows one of them, so a new folder action has to be connected
    // on both.
    m_chipBar = new NoteFolderChipBar;
    connect(m_chipBar, &NoteFolderChipBar::addFolderRequested, this, [this] { addDirectory(); });
    connect(m_chipBar, &NoteFolderChipBar::folderChosen, this, &EnlightenmentDiaryPage::selectDir);
    connect(m_chipBar, &NoteFolderChipBar::deleteRequested, this, [this](qint64 id) { deleteDirectory(id); });
    m_list = new NoteListPanel;
    m_list->setFolderBar(m_chipBar);
    connect(m_list, &NoteListPanel::noteChosen, this, &EnlightenmentDiaryPage::viewDiary);
    connect(m_list, &NoteListPanel::newNoteRequested, this, &EnlightenmentDiaryPage::newDiary);
    connect(m_list, &NoteListPanel::pinToggled, this, [this](qint64 id) { togglePin(id); });
    m_divider = Divider::vertical();

    m_empty = new NoteEmptyState;
    m_reader = new NoteReaderPanel;
    connect(m_reader, &NoteReaderPanel::editRequested, this, &EnlightenmentDiaryPage::enterEdit);
    connect(m_reader, &NoteReaderPanel::deleteRequested, this, [this] { deleteDiary(); });
    m_editor = new NoteEditorPanel;
    connect(m_editor, &NoteEditorPanel::cancelRequested, this, &EnlightenmentDiaryPage::cancelEdit);
    connect(m_editor, &NoteEditorPanel::saveRequested, this, [this] { saveEdit(); });
    connect(m_editor, &NoteEditorPanel::addStockRequested, this, [this] { addEditStock(); });
    connect(m_editor, &NoteEditorPanel::pickDateRequested, this, [this] { pickDate(); });
    // refresh() picks the page of this stack; the order of adding only decides that the empty
    // state shows first.
    m_right = new QStackedWidget;
    m_right->addWidget(m_empty);
    m_right->addWidget(m_reader);
    m_right->addWidget(m_editor);

    auto *back = new QPushButton(QStringLiteral("返回列表"));
    back->setObjectName(QStringLiteral("backToListButton"));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(QIcon(NotebookIcons::pixmap(NotebookIcons::Shape::Back, AppTheme::accent(), 16)));
    back->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; text-align: left; }")
                            .arg(AppTheme::accent().name()));
    connect(back, &QPushButton::clicked, this, &EnlightenmentDiaryPage::backToList);
    m_backButton = back;

    m_rightColumn = new QWidget;
    auto *rightLayout = new QVBoxLayout(m_rightColumn);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(m_backButton, 0, Qt::AlignLeft);
    rightLayout->addWidget(m_right, 1);

    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    layout->addWidget(m_sidebarDivider);
    layout->addWidget(m_list);
    layout->addWidget(m_divider);
    layout->addWidget(m_rightColumn, 1);
    return view;
}

bool EnlightenmentDiaryPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_readyView && event->type() == QEvent::Resize)
        applyLayout();
    // The event is passed on, never consumed, so the view still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

RichTextController *EnlightenmentDiaryPage::controller() const
{
    return m_quill;
}

bool EnlightenmentDiaryPage::isWide() const
{
    return m_readyView->width() >= wideFrom;
}

// Reads notes and folders anew. Several loads may overlap, since each change ends in one and the
// retry button starts one too; only the latest may write its answer into the page.
QCoro::Task<> EnlightenmentDiaryPage::load()
{
    QPointer guard(this);
    const int generation = ++m_loadGeneration;
    // Taken before the requests go out: a note change numbered higher than this may be absent from
    // the answer.
    const quint64 asked = m_noteChanges;
    m_loading = true;
    m_error.reset();
    refresh();
    // Both requests are made before either is awaited, so the folders do not have to wait for the
    // notes' answer.
    auto diariesRequest = m_api->getEnlightenmentDiaries();
    auto directoriesRequest = m_api->getEnlightenmentDirectories();
    const auto diaries = co_await std::move(diariesRequest);
    const auto directories = co_await std::move(directoriesRequest);
    // The guard is tested first because the generation is a member of the page. An outdated load
    // leaves m_loading set, for the newer one to clear.
    if (!guard || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    // One failed request fails the whole load, so new notes are never paired with old folders. The
    // lists held before stay as they were, and the notes' error is the one shown when both fail.
    if (!diaries || !directories) {
        m_error = (diaries ? directories.error() : diaries.error()).printed();
        refresh();
        co_return;
    }
    m_diaries = keepingChangesSince(*diaries, asked);
    m_directories = *directories;
    refresh();
}

// Marks a change to a note as sent. The note gets the next change number and one more change on
// its way; keepingChangesSince() reads both. Each start needs its endNoteChange(), or later lists
// could never update the note again.
void EnlightenmentDiaryPage::startNoteChange(qint64 id)
{
    m_noteChangedAt.insert(id, ++m_noteChanges);
    ++m_noteChangesOnTheirWay[id];
}

void EnlightenmentDiaryPage::endNoteChange(qint64 id)
{
    // Numbered a second time, because a list asked for while the change was on its way may predate
    // it. If the start took number 5, a list asked for then holds 5, and the end takes 6, which
    // marks that list as too old for this note.
    m_noteChangedAt.insert(id, ++m_noteChanges);
    // Changes to one note can overlap, so the entry goes only when the last of them has ended.
    if (--m_noteChangesOnTheirWay[id] <= 0)
        m_noteChangesOnTheirWay.remove(id);
}

// The listed notes, except that a note changed since `asked`, or with a change on its way, stays as it is
// shown (or absent, when it is not). `answered` is the note whose own change the list answers: its change
// is in the list, unless another one followed.
QList<EnlightenmentDiary> EnlightenmentDiaryPage::keepingChangesSince(const QList<EnlightenmentDiary> &listed,
                                                                      quint64 asked,
                                                                      std::optional<qint64> answered) const
{
    const auto changedSince = [&](qint64 id) {
        // A pin's answer arrives while its own change is still counted as on its way, so one such
        // change is allowed for that note; a second one means something else is pending.
        const int own = answered == id ? 1 : 0;
        return m_noteChangedAt.value(id, 0) > asked || m_noteChangesOnTheirWay.value(id, 0) > own;
    };
    // Holds pointers into m_diaries, which stays untouched until the caller assigns the returned
    // list.
    QHash<qint64, const EnlightenmentDiary *> shown;
    for (const EnlightenmentDiary &diary : m_diaries) {
        if (diary.id && changedSince(*diary.id))
            shown.insert(*diary.id, &diary);
    }
    QList<EnlightenmentDiary> notes;
    notes.reserve(listed.size());
    for (const EnlightenmentDiary &diary : listed) {
        if (!diary.id || !changedSince(*diary.id)) {
            notes.append(diary);
            continue;
        }
        // take() removes the note from `shown`, so what remains there is what the server did not
        // list. A changed note that is not shown, such as one just deleted, gives null and is left
        // out.
        if (const EnlightenmentDiary *kept = shown.take(*diary.id))
            notes.append(*kept);
    }
    // Changed notes missing from the server's list are put at the end. Walking m_diaries instead
    // of the hash keeps them in their shown order.
    for (const EnlightenmentDiary &diary : m_diaries) {
        if (diary.id && shown.contains(*diary.id))
            notes.append(diary);
    }
    return notes;
}

int EnlightenmentDiaryPage::dirCount(std::optional<qint64> id) const
{
    // No id stands for the entry of all notes, including those in no folder.
    if (!id)
        return int(m_diaries.size());
    return int(std::count_if(m_diaries.cbegin(), m_diaries.cend(),
                             [id](const EnlightenmentDiary &diary) { return diary.directoryId == id; }));
}

// Every folder's notes counted in one pass over the notes: a pass per folder, for tens of thousands of
// folders and notes, held the window's thread for seconds.
QList<NoteFolderEntry> EnlightenmentDiaryPage::folderEntries() const
{
    QHash<qint64, int> counts;
    for (const EnlightenmentDiary &diary : m_diaries) {
        if (diary.directoryId)
            ++counts[*diary.directoryId];
    }
    QList<NoteFolderEntry> entries{{std::nullopt, QStringLiteral("📋"), QStringLiteral("全部笔记"), dirCount(std::nullopt)}};
    for (const EnlightenmentDirectory &directory : m_directories) {
        // A folder without notes has no entry in `counts` and gets 0. A folder without an id is
        // left out, since an empty id here would mean all notes.
        if (directory.id)
            entries.append({directory.id, directory.icon, directory.name, counts.value(*directory.id)});
    }
    return entries;
}

QList<EnlightenmentDiary> EnlightenmentDiaryPage::dirFiltered() const
{
    if (!m_selectedDirId)
        return m_diaries;
    QList<EnlightenmentDiary> filtered;
    for (const EnlightenmentDiary &diary : m_diaries) {
        if (diary.directoryId == m_selectedDirId)
            filtered.append(diary);
    }
    return filtered;
}

// Gives a copy, so a caller may hold it across a wait in which m_diaries is replaced. It is empty
// also when the selected id is no longer in the list.
std::optional<EnlightenmentDiary> EnlightenmentDiaryPage::selectedDiary() const
{
    // Without this check an empty selection would equal the empty id of a note that has none.
    if (!m_selectedId)
        return std::nullopt;
    for (const EnlightenmentDiary &diary : m_diaries) {
        if (diary.id == m_selectedId)
            return diary;
    }
    return std::nullopt;
}

// Brings every panel in line with the members. It changes no note or selection, so it may be
// called after any change of state, and must be, since the widgets do not follow the members by
// themselves.
void EnlightenmentDiaryPage::refresh()
{
    if (m_loading)
        m_content->showLoading();
    else if (m_error)
        m_content->showError(QStringLiteral("加载失败：") + *m_error);
    else
        m_content->showContent();
    m_list->setNotes(dirFiltered(), m_selectedId);
    const QList<NoteFolderEntry> folders = folderEntries();
    m_sidebar->setFolders(folders, m_selectedDirId);
    m_chipBar->setFolders(folders, m_selectedDirId);
    m_editor->setDirectories(m_directories);
    const std::optional<EnlightenmentDiary> shown = selectedDiary();
    // Editing comes before the selection, so a load that finishes meanwhile does not replace the
    // editor with the reader.
    if (m_editing) {
        m_right->setCurrentWidget(m_editor);
    } else if (shown) {
        m_reader->showNote(*shown, m_quill, lengthOf(*shown));
        m_right->setCurrentWidget(m_reader);
    } else {
        m_right->setCurrentWidget(m_empty);
    }
    // Comes last because a narrow window's layout depends on the editing state and on whether a
    // note is shown.
    applyLayout();
}

void EnlightenmentDiaryPage::applyLayout()
{
    const bool wide = isWide();
    m_sidebar->setVisible(wide);
    m_sidebarDivider->setVisible(wide);
    m_chipBar->setVisible(!wide);
    if (wide) {
        // Fixes both the minimum and the maximum width; the narrow branch has to undo both before
        // the list can fill the window.
        m_list->setFixedWidth(kListWidth);
        m_list->show();
        m_divider->show();
        m_backButton->hide();
        m_rightColumn->show();
        return;
    }
    // A narrow window has room for one side: the list while no note is open, else the right column
    // with its back button.
    const bool listOnly = !m_editing && !selectedDiary();
    m_list->setMinimumWidth(0);
    m_list->setMaximumWidth(QWIDGETSIZE_MAX);
    m_list->setVisible(listOnly);
    m_divider->hide();
    m_backButton->setVisible(!listOnly);
    m_rightColumn->setVisible(!listOnly);
}

// Replaces the open document by a new controller filled with `content`. Callers set the selection
// and editing state themselves, and for an editable document call startEditor() afterwards to hand
// the new controller to the editor.
void EnlightenmentDiaryPage::setQuill(const QString &content, bool readOnly)
{
    // Settles the pictures of the editing that ends here. It has to come before startEditor()
    // begins a new record, which would otherwise overwrite this one.
    endPictureEditing();
    // A coroutine that kept the old number now knows that its document is gone.
    ++m_quillSession;
    m_readLength = {};
    auto *next = new RichTextController(this);
    next->setReadOnly(readOnly);
    next->setPlaceholder(readOnly ? QString() : kEditorPlaceholder);
    // Filled before the picture builder gives the document a layout: a document with one lays every line
    // out as it goes in, at no width, which made filling a long note some five times as slow.
    if (readOnly && content.size() >= kReadInStepsFrom)
        readInSteps(next, content);
    else
        NoteContent::load(next, content);
    DiaryImageEmbedBuilder::install(next->document(), m_imageLoader, false);
    delete m_quill;
    m_quill = next;
}

// The reader shows the note's head and the start of its body at once, and the rest once a worker has
// read the whole, in steps while the window answers. A note opened meanwhile takes the controller with
// it, and the reading then goes nowhere. Content whose start reads as a Delta but whose whole does not
// is shown as plain text once that is known, as a note opened at once would be.
QCoro::Task<> EnlightenmentDiaryPage::readInSteps(QPointer<RichTextController> controller, QString content)
{
    QPointer guard(this);
    // Until the reading ends, lengthOf() finds this content with no length and reports the length
    // as unknown.
    m_readLength = {content, std::nullopt};
    controller->setContentInSteps(NoteContent::readStart(content, kNoteStartCharacters));
    QFuture<NoteText> reading = QtConcurrent::run(&WorkerPools::background(), &NoteContent::read, content);
    co_await EndsAtExit::finished(reading);
    const NoteText text = reading.result();
    if (!guard || !controller)
        co_return;
    if (text.formatted)
        controller->extendContentInSteps(text.lines);
    else
        controller->setContentInSteps(text.lines);
    if (m_readLength.content == content)
        m_readLength.length = text.length;
    // Shows the length that has just become known.
    refresh();
}

// A short note's length is worked out when it is shown; a long one's comes from its reading.
std::optional<qsizetype> EnlightenmentDiaryPage::lengthOf(const EnlightenmentDiary &note) const
{
    if (note.content.size() < kReadInStepsFrom)
        return WholeCharacters::count(NoteContent::plainText(note.content));
    // Matched by content and not by id, so a length measured for an earlier text of the note is
    // not shown for a changed one.
    if (note.content == m_readLength.content)
        return m_readLength.length;
    return std::nullopt;
}

void EnlightenmentDiaryPage::clearQuill()
{
    endPictureEditing();
    // Counts as a change of document too: a save or a dialog still waiting must not act on an
    // editor that was closed.
    ++m_quillSession;
    m_readLength = {};
    delete m_quill;
}

// Opens a note in the reader and gives up an edit in progress. An id that is not in the list
// changes nothing.
void EnlightenmentDiaryPage::viewDiary(qint64 id)
{
    for (const EnlightenmentDiary &diary : std::as_const(m_diaries)) {
        if (diary.id != id)
            continue;
        m_selectedId = id;
        m_editing = false;
        m_isNew = false;
        setQuill(diary.content, true);
        refresh();
        return;
    }
}

void EnlightenmentDiaryPage::newDiary()
{
    // With no selection, cancelEdit() finds no note to return to and closes the document.
    m_selectedId.reset();
    m_editing = true;
    m_isNew = true;
    setQuill(QString(), false);
    startEditor(nullptr);
    refresh();
    // Focus is set after refresh() has made the editor the visible page of the stack.
    m_editor->titleField()->setFocus();
}

void EnlightenmentDiaryPage::enterEdit()
{
    const std::optional<EnlightenmentDiary> diary = selectedDiary();
    if (!diary)
        return;
    m_editing = true;
    m_isNew = false;
    // An editable document is loaded whole, however long, because setQuill() reads in steps only
    // for the reader; an edit therefore never starts on partial text.
    setQuill(diary->content, false);
    startEditor(&*diary);
    refresh();
    m_editor->editor()->setFocus();
}

// The editor's fields afresh: from the note being changed, or empty for a new note in the current folder.
void EnlightenmentDiaryPage::startEditor(const EnlightenmentDiary *note)
{
    NoteDraft draft;
    if (note) {
        draft = {note->title, note->stocks, JournalTime::at(note->diaryDate), note->directoryId};
    } else {
        draft.date = Clock::now();
        draft.directoryId = m_selectedDirId;
    }
    // A save still running for an earlier editor does not hold back this one.
    m_savingSession.reset();
    // Set before the toolbar is built below: pictureServer() records uploads only while this
    // record exists. A new note has no id to record.
    m_editPictures.emplace(note ? note->id : std::nullopt);
    m_editor->setDirectories(m_directories);
    m_editor->start(draft, m_isNew, m_quill, DiaryToolbar::buildDiaryToolbar(pictureServer(), this, m_quill));
}

// The server used for uploads. During an edit it is wrapped so that the uploads are recorded and
// endPictureEditing() can delete the unused ones.
DiaryImageServer EnlightenmentDiaryPage::pictureServer() const
{
    if (!m_editPictures)
        return m_api->diaryImageServer();
    return m_editPictures->recording(m_api->diaryImageServer());
}

// The editor's controller goes (the note given up, or saved and shown): the pictures the editing uploaded
// that neither the saved note, as last read, nor a save the server may have kept holds are deleted.
void EnlightenmentDiaryPage::endPictureEditing()
{
    // Outside an edit there is nothing to settle, so setQuill() and clearQuill() can call this for
    // the reader too.
    if (!m_editPictures)
        return;
    QString savedContent;
    for (const EnlightenmentDiary &diary : std::as_const(m_diaries)) {
        // For a new note the id is empty and would match a listed note without one, so it is
        // tested first; the saved content then stays empty.
        if (m_editPictures->noteId() && diary.id == m_editPictures->noteId())
            savedContent = diary.content;
    }
    m_editPictures->end(savedContent, m_api->diaryImageServer());
    m_editPictures.reset();
}

// Drops the changes. A note that existed is shown again from the list's copy, and a new one leaves
// the right side empty.
void EnlightenmentDiaryPage::cancelEdit()
{
    m_editing = false;
    m_isNew = false;
    if (const std::optional<EnlightenmentDiary> diary = selectedDiary())
        setQuill(diary->content, true);
    else
        clearQuill();
    refresh();
}

void EnlightenmentDiaryPage::backToList()
{
    m_editing = false;
    // In a narrow window the list appears only when no note is selected, so clearing the editing
    // state alone would not be enough.
    m_selectedId.reset();
    clearQuill();
    refresh();
}

// Sends the editor's note and, once the server has it, reloads and shows it in the reader. The
// user may leave the editor during any wait: the save still completes and the list is updated, but
// whatever is open by then is left alone.
QCoro::Task<> EnlightenmentDiaryPage::saveEdit()
{
    const quint64 session = m_quillSession;
    // A second press during the same save does nothing. A document opened since has another number
    // and can be saved at once.
    if (!m_editing || m_savingSession == session)
        co_return;
    QPointer guard(this);
    const QString body = m_quill ? m_quill->plainText().trimmed() : QString();
    // Title, date, folder and stocks are read before the first wait, so later edits do not mix
    // into the note being sent.
    const NoteDraft draft = m_editor->draft();
    QString title = draft.title.trimmed();
    if (title.isEmpty())
        title = NoteTitleRule::titleFromBody(body);
    // Checked on the trimmed body before anything is marked as saving, so the editor stays usable
    // after the notice.
    if (WholeCharacters::count(body) < 3) {
        FloatingNote::show(this, QStringLiteral("正文内容不少于3个字"), kRefusalNoticeTime,
                           FloatingNote::Tone::Error);
        co_return;
    }
    EnlightenmentDiary note;
    note.directoryId = draft.directoryId;
    note.title = title;
    note.content = m_quill ? m_quill->content() : QStringLiteral("[]");
    // The time and the day text come from the same draft date and must agree, since the calendar
    // and the orders go by `dateStr` alone.
    note.diaryDate = draft.date.toMSecsSinceEpoch();
    note.dateStr = draft.date.toString(DateUtils::dayFormat);
    note.stocks = draft.stocks;

    m_savingSession = session;
    m_editor->setSaving(true);
    // The content sent may be the note's from now on, even when the editing ends before the answer.
    NoteEditPictures pictures = m_editPictures.value_or(NoteEditPictures(std::nullopt));
    // The number identifies this save, so that a refusal releases its pictures and not those of
    // another save.
    const int save = pictures.sent(note.content);
    std::optional<ApiError> failure;
    if (m_isNew) {
        const ApiResult<qint64> added = co_await m_api->addEnlightenmentDiary(note);
        if (!guard)
            co_return;
        if (!added) {
            failure = added.error();
        } else {
            // A list asked for before the note existed does not take it away again.
            startNoteChange(*added);
            endNoteChange(*added);
            // Selects the new note only while its editor is open; otherwise it would take the
            // selection from a note opened meanwhile.
            if (session == m_quillSession)
                m_selectedId = *added;
        }
    } else {
        // Kept in a local because the selection may have moved to another note when the answer
        // comes.
        const qint64 id = m_selectedId.value_or(0);
        startNoteChange(id);
        const ApiResult<Unit> updated = co_await m_api->updateEnlightenmentDiary(id, note);
        if (!guard)
            co_return;
        endNoteChange(id);
        if (!updated)
            failure = updated.error();
    }
    // If another document has been opened, the saving state belongs to that one and is not
    // touched.
    if (session == m_quillSession) {
        m_savingSession.reset();
        m_editor->setSaving(false);
    }
    if (failure) {
        // After a timeout or a lost connection the server may hold the note, so its pictures stay
        // claimed.
        if (saveKeptNothing(*failure))
            pictures.released(save);
        FloatingNote::show(this, QStringLiteral("保存失败: ") + failure->printed(), kRefusalNoticeTime,
                           FloatingNote::Tone::Error);
        // Leaves the editor open with its text, so the user can try again.
        co_return;
    }
    // Runs even when the editor has been left, so the list shows the saved note. m_editing is
    // still set, which keeps an open editor in view during the reload.
    co_await load();
    // The reload was another wait, so page and document are checked again.
    if (!guard || session != m_quillSession)
        co_return;
    m_editing = false;
    m_isNew = false;
    // Shows the content that was sent. Since the reload came first, the picture clean-up in
    // setQuill() compares an existing note with the text just read from the server.
    setQuill(note.content, true);
    refresh();
}

QCoro::Task<> EnlightenmentDiaryPage::deleteDiary()
{
    const std::optional<EnlightenmentDiary> diary = selectedDiary();
    if (!diary || !diary->id)
        co_return;
    QPointer guard(this);
    // The id and the copied note are fixed before the question, so the answer applies to the note
    // it was asked about even if the selection changes.
    const qint64 id = *diary->id;
    const bool confirmed = co_await NotebookAlerts::confirm(this, QStringLiteral("确定删除这篇笔记吗？"));
    if (!guard || !confirmed)
        co_return;
    const QStringList pictures = DiaryImageUrls::extractImageUrlsFromDelta(diary->content);
    startNoteChange(id);
    const ApiResult<Unit> deleted = co_await m_api->deleteEnlightenmentDiary(id);
    if (!guard)
        co_return;
    // Ends the change on failure as well, so that later lists can update the note.
    endNoteChange(id);
    if (!deleted) {
        FloatingNote::show(this, QStringLiteral("删除失败: ") + deleted.error().printed(), kRefusalNoticeTime,
                           FloatingNote::Tone::Error);
        co_return;
    }
    // The pictures go only after the server has deleted the note; a failed deletion returns above
    // and leaves them in place.
    DiaryImageUrls::deleteDiaryImages(m_api->diaryImageServer(), pictures);
    // Closes the reader only if it still shows the deleted note; another note opened meanwhile, or
    // an edit, stays.
    if (m_selectedId == id && !m_editing) {
        m_selectedId.reset();
        clearQuill();
    }
    co_await load();
}

QCoro::Task<> EnlightenmentDiaryPage::addEditStock()
{
    if (!m_editing)
        co_return;
    QPointer guard(this);
    const quint64 session = m_quillSession;
    const std::optional<QStringList> picked
        = co_await StockPickerDialog::pick(this, *m_api, m_accountId, m_editor->draft().stocks);
    // The chosen stocks belong to the editor the dialog was opened from. If that note was closed
    // or replaced, they are dropped.
    if (!guard || !picked || session != m_quillSession || !m_editing)
        co_return;
    m_editor->addStocks(*picked);
}

// Changes the filter only: an open note stays open even when it is not in the chosen folder, and
// an edit goes on. A new note started afterwards gets this folder.
void EnlightenmentDiaryPage::selectDir(std::optional<qint64> id)
{
    m_selectedDirId = id;
    m_list->switchTab(NoteListPanel::recentTab);
    refresh();
}

QCoro::Task<> EnlightenmentDiaryPage::addDirectory()
{
    QPointer guard(this);
    const std::optional<QString> answer
        = co_await NotebookAlerts::promptText(this, QStringLiteral("新建目录"), QStringLiteral("请输入目录名称"));
    if (!guard || !answer)
        co_return;
    const QString name = answer->trimmed();
    // A blank name ends quietly, just like a cancelled dialog, and nothing is sent.
    if (name.isEmpty())
        co_return;
    const ApiResult<qint64> added = co_await m_api->addEnlightenmentDirectory(name);
    if (!guard)
        co_return;
    if (!added) {
        FloatingNote::show(this, QStringLiteral("新建目录失败: ") + added.error().printed(),
                           kRefusalNoticeTime, FloatingNote::Tone::Error);
        co_return;
    }
    // The new folder is read back with the list instead of being added here, so the page shows it
    // as the server keeps it.
    co_await load();
}

QCoro::Task<> EnlightenmentDiaryPage::deleteDirectory(qint64 id)
{
    QPointer guard(this);
    const bool confirmed
        = co_await NotebookAlerts::confirm(this, QStringLiteral("删除目录后，其下笔记将回到「全部」。确定删除？"));
    if (!guard || !confirmed)
        co_return;
    const ApiResult<Unit> deleted = co_await m_api->deleteEnlightenmentDirectory(id);
    if (!guard)
        co_return;
    if (!deleted) {
        FloatingNote::show(this, QStringLiteral("删除目录失败: ") + deleted.error().printed(),
                           kRefusalNoticeTime, FloatingNote::Tone::Error);
        co_return;
    }
    // Returns to all notes; a filter on the deleted folder would leave the list without a folder
    // to match. If another folder was chosen meanwhile, it stays.
    if (m_selectedDirId == id)
        m_selectedDirId.reset();
    // The notes are read again along with the folders, since those of the deleted folder still
    // carry its id here.
    co_await load();
}

// The server answers with all notes after the change; the folders, the open note and the editor stay, and
// so do the notes the user changed since the pin was asked for.
QCoro::Task<> EnlightenmentDiaryPage::togglePin(qint64 id)
{
    QPointer guard(this);
    bool pinned = false;
    for (const EnlightenmentDiary &diary : std::as_const(m_diaries)) {
        if (diary.id == id)
            pinned = diary.isPinned;
    }
    startNoteChange(id);
    // Taken after startNoteChange(), so the pin's own number equals `asked` and does not count as
    // later. With the two lines swapped, the answer would be ignored for the very note it changes.
    const quint64 asked = m_noteChanges;
    const ApiResult<QList<EnlightenmentDiary>> notes = co_await m_api->pinEnlightenmentDiary(id, !pinned);
    if (!guard)
        co_return;
    if (!notes) {
        // Without this the note would count as changing for good and no later list could update
        // it.
        endNoteChange(id);
        FloatingNote::show(this, QStringLiteral("置顶操作失败"), kPinNoticeTime);
        co_return;
    }
    // Merged before the change is ended: endNoteChange() gives the note a number above `asked`,
    // and the merge would then keep the old pin state.
    m_diaries = keepingChangesSince(*notes, asked, id);
    endNoteChange(id);
    refresh();
}

QCoro::Task<> EnlightenmentDiaryPage::pickDate()
{
    QPointer guard(this);
    const quint64 session = m_quillSession;
    // The date is kept from before the dialog, so the comparison below is with the day the dialog
    // opened on.
    const QDateTime held = m_editor->draft().date;
    QCoro::Task<std::optional<QDate>> picking = NoteDatePicker::pick(this, held.date());
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled dialog gives no date, and a date picked for a document since replaced must not
    // reach the next one.
    if (!guard || !picked || session != m_quillSession)
        co_return;
    // The day it held, confirmed again, keeps its time of day: a look never changes the note.
    if (*picked == held.date())
        co_return;
    m_editor->setDate(JournalTime::of(*picked));
}

// The key goes to the widget with the keyboard focus: it is the note's editor's when it goes there.
bool EnlightenmentDiaryPage::takesPasteKey(QObject *target) const
{
    return m_editing && m_quill && target == m_editor->editor();
}

QCoro::Task<> EnlightenmentDiaryPage::handlePaste()
{
    // Held separately because m_quill may become another note's controller during the wait. After
    // it only this pointer is used, and it is null if the document or the whole page is gone, so
    // no text lands in the wrong note.
    QPointer<RichTextController> controller = m_quill;
    const bool pictureDealtWith
        = co_await DiaryImagePicker::pasteImageFromClipboard(pictureServer(), this, controller);
    // Text is pasted only when the clipboard's picture was not handled; otherwise one paste could
    // insert both.
    if (pictureDealtWith || !controller || controller->isReadOnly())
        co_return;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        co_return;
    const RichTextSelection selection = controller->selection();
    // Without a valid selection the text goes in at the start and replaces nothing. With a
    // selection from 4 to 7, 3 characters are replaced; if 5 are added, the caret ends at 9.
    const int start = selection.isValid() ? selection.start() : 0;
    const int length = selection.isValid() ? selection.end() - start : 0;
    const int added = controller->replaceText(start, length, text);
    controller->updateSelection(RichTextSelection::collapsed(start + added));
}
