#pragma once

#include "app_simple/models/enlightenment_diary.h"
#include "app_simple/models/enlightenment_directory.h"
#include "features/notebook/presentation/note_edit_pictures.h"
#include "features/notebook/presentation/widgets/note_folder_entry.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class ApiService;
class DiaryImageLoader;
class LoadStateView;
class NoteEditorPanel;
class NoteEmptyState;
class NoteFolderChipBar;
class NoteFolderSidebar;
class NoteListPanel;
class NoteReaderPanel;
class PasteKeyFilter;
class QStackedWidget;
class RichTextController;

// The notebook, "悟道笔记": the user's rich-text notes on the journal server, loaded afresh at every
// opening and after every change. The folders filter the notes; the list panel finds a note by
// calendar, recency or stock, the right panel reads it, writes a new one or changes it. From 720
// pixels of width the folder sidebar and the panels sit side by side; narrower, the folders are chips
// on top of the list, and the list and the open note take turns, with "返回列表" to go back. Control+V in the note's editor pastes a picture
// from the clipboard when there is one, else the clipboard's text.
//
// At most one rich-text controller exists, for the reader or the editor; opening another note, the
// editor or the list replaces it. Work that ends after that (a save, an upload) leaves what the user
// opened since alone.
class EnlightenmentDiaryPage : public QWidget
{
    Q_OBJECT
public:
    // `accountId`: the account selected on the main screen, for the stock search.
    explicit EnlightenmentDiaryPage(std::optional<qint64> accountId = std::nullopt, QWidget *parent = nullptr);
    ~EnlightenmentDiaryPage() override;

    // From this width the list and the right panel sit side by side.
    static constexpr int wideFrom = 720;

    QCoro::Task<> load();
    void viewDiary(qint64 id);
    void newDiary();
    void enterEdit();
    void cancelEdit();
    QCoro::Task<> saveEdit();
    QCoro::Task<> deleteDiary();
    QCoro::Task<> addEditStock();
    void backToList();
    // The folder filter (none: all notes); choosing one shows "最近更新".
    void selectDir(std::optional<qint64> id);
    QCoro::Task<> addDirectory();
    QCoro::Task<> deleteDirectory(qint64 id);
    QCoro::Task<> togglePin(qint64 id);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const QList<EnlightenmentDiary> &diaries() const { return m_diaries; }
    const QList<EnlightenmentDirectory> &directories() const { return m_directories; }
    // The notes of the folder filter (all notes without one).
    QList<EnlightenmentDiary> dirFiltered() const;
    std::optional<qint64> selectedDirId() const { return m_selectedDirId; }
    // The number of all loaded notes (none) or of a folder's, whatever the filter.
    int dirCount(std::optional<qint64> id) const;
    // All notes first, then every folder in the server's order.
    QList<NoteFolderEntry> folderEntries() const;
    std::optional<EnlightenmentDiary> selectedDiary() const;
    std::optional<qint64> selectedId() const { return m_selectedId; }
    bool isEditing() const { return m_editing; }
    bool isNew() const { return m_isNew; }
    bool isWide() const;
    RichTextController *controller() const;
    NoteEditorPanel *editorPanel() const { return m_editor; }
    NoteReaderPanel *readerPanel() const { return m_reader; }
    NoteListPanel *listPanel() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildReadyView();
    void refresh();
    void applyLayout();
    void setQuill(const QString &content, bool readOnly);
    QCoro::Task<> readInSteps(QPointer<RichTextController> controller, QString content);
    std::optional<qsizetype> lengthOf(const EnlightenmentDiary &note) const;
    void clearQuill();
    void startEditor(const EnlightenmentDiary *note);
    // The server the editor's pictures go to, counted as the editing's.
    DiaryImageServer pictureServer() const;
    void endPictureEditing();
    bool takesPasteKey(QObject *target) const;
    QCoro::Task<> handlePaste();
    QCoro::Task<> pickDate();
    // The user's changes of notes (a save, a pin, a deletion), each counted when it is asked for and when
    // its answer comes. A list of notes asked for before a change of a note, or while it was on its way,
    // may have been read before the server made it: that note stays as it is shown.
    void startNoteChange(qint64 id);
    void endNoteChange(qint64 id);
    QList<EnlightenmentDiary> keepingChangesSince(const QList<EnlightenmentDiary> &listed, quint64 asked,
                                                  std::optional<qint64> answered = std::nullopt) const;

    std::unique_ptr<ApiService> m_api;
    std::optional<qint64> m_accountId;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<EnlightenmentDiary> m_diaries;
    QList<EnlightenmentDirectory> m_directories;
    std::optional<qint64> m_selectedDirId;
    std::optional<qint64> m_selectedId;
    bool m_editing = false;
    bool m_isNew = false;
    QPointer<RichTextController> m_quill;
    // The long note in the reader and the length of its plain text, none while it is read.
    struct ReadLength
    {
        QString content;
        std::optional<qsizetype> length;
    };
    ReadLength m_readLength;
    // Counts the controllers made, so that late work knows whether its own is still the one shown.
    quint64 m_quillSession = 0;
    std::optional<quint64> m_savingSession;
    // The pictures of the editing under way; none while reading.
    std::optional<NoteEditPictures> m_editPictures;
    int m_loadGeneration = 0;
    quint64 m_noteChanges = 0;
    QHash<qint64, quint64> m_noteChangedAt;
    QHash<qint64, int> m_noteChangesOnTheirWay;

    DiaryImageLoader *m_imageLoader;
    PasteKeyFilter *m_pasteKey;
    LoadStateView *m_content = nullptr;
    QWidget *m_readyView = nullptr;
    NoteFolderSidebar *m_sidebar = nullptr;
    QWidget *m_sidebarDivider = nullptr;
    NoteFolderChipBar *m_chipBar = nullptr;
    NoteListPanel *m_list = nullptr;
    QWidget *m_divider = nullptr;
    QWidget *m_rightColumn = nullptr;
    QWidget *m_backButton = nullptr;
    QStackedWidget *m_right = nullptr;
    NoteEmptyState *m_empty = nullptr;
    NoteReaderPanel *m_reader = nullptr;
    NoteEditorPanel *m_editor = nullptr;
};
