#pragma once

#include "app_simple/models/enlightenment_directory.h"
#include "features/notebook/presentation/widgets/note_draft.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ChoiceBox;
class DiaryToolbar;
class NoteStockTags;
class PlatformButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class RichTextController;
class RichTextEditor;

// The right panel while a note is written: the banner ("📝 新建笔记" or "📝 编辑模式"), the title field,
// the date and folder, the stock chips with "+ 添加股票", the toolbar, the body with the placeholder
// "开始写笔记…", and the footer with the live length in "字", "取消" and "保存".
class NoteEditorPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NoteEditorPanel(QWidget *parent = nullptr);

    // Starts afresh with the draft, the page's editable controller and the toolbar made for it.
    void start(const NoteDraft &draft, bool isNew, RichTextController *controller, DiaryToolbar *toolbar);
    // The folder box's entries: "未分类", then one per folder in order; the same folders again keep them.
    void setDirectories(const QList<EnlightenmentDirectory> &directories);

    NoteDraft draft() const;
    void setDate(const QDateTime &date);
    // Appends the keys that the note does not have yet, in order.
    void addStocks(const QStringList &keys);
    // "保存" is held back while a save runs.
    void setSaving(bool saving);

    RichTextEditor *editor() const { return m_editor; }
    QLineEdit *titleField() const { return m_title; }
    DiaryToolbar *toolbar() const { return m_toolbar; }

signals:
    void cancelRequested();
    void saveRequested();
    void addStockRequested();
    void pickDateRequested();

private:
    void showLength();
    // The folder box from the folders held, with the note's folder chosen.
    void fillFolders();
    void selectDirectory();

    QLabel *m_banner;
    QLineEdit *m_title;
    QLabel *m_dateText;
    ChoiceBox *m_folder;
    NoteStockTags *m_stocks;
    QVBoxLayout *m_toolbarSlot;
    QPointer<DiaryToolbar> m_toolbar;
    RichTextEditor *m_editor;
    QLabel *m_length;
    PlatformButton *m_save;
    QPointer<RichTextController> m_controller;
    QDateTime m_date;
    std::optional<qint64> m_directoryId;
    QList<EnlightenmentDirectory> m_directories;
};
