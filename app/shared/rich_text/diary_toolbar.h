#pragma once

#include "shared/rich_text/rich_text_attribute.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

struct DiaryImageServer;
class DiaryToolbarButton;
class HeaderMenuButton;
class RichTextController;

// The formatting row above the notebook's editor: bold, italic, picture, underline, strike-through,
// the heading menu, numbered and bulleted list, quote, undo and redo, in one row that scrolls
// sideways when narrow. A button is highlighted when what it applies is anywhere in the selection or
// in the pending style; pressing it always applies the "on" value (only the heading menu's "正文"
// takes a format off). The toolbar keeps no state: refresh() reads the selection again.
class DiaryToolbar : public QWidget
{
    Q_OBJECT
public:
    // The toolbar of `controller`; "插入图片" picks a picture over `context` and uploads it to `server`.
    static DiaryToolbar *buildDiaryToolbar(const DiaryImageServer &server, QWidget *context,
                                           RichTextController *controller);

    DiaryToolbar(RichTextController *controller, std::function<void()> insertPicture, QWidget *parent = nullptr);

    void refresh();

    // Whether any style of the selection (runs, lines, pending) carries the key, whatever its value.
    static bool isAttr(const RichTextController *controller, const QString &key);
    // Formats the selection (a plain cursor: the pending style, or the cursor's line).
    static void toggleAttr(RichTextController *controller, const RichTextAttribute &attribute);
    // The first integer heading level among the selection's styles.
    static std::optional<int> currentHeader(const RichTextController *controller);

private:
    DiaryToolbarButton *addButton(int shape, const QString &tip, std::function<void()> action,
                                  std::function<bool()> active);

    QPointer<RichTextController> m_controller;
    QList<DiaryToolbarButton *> m_buttons;
    HeaderMenuButton *m_header = nullptr;
};
