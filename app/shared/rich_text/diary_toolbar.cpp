/*
 * Lays out the formatting controls in a scrolling row and ties each to the controller through two
 * closures: one that acts on a click, one that tells whether to highlight. A click ends in
 * toggleAttr(), which turns the selection into a range for formatText(); a highlight comes from
 * isAttr() or currentHeader(), which read selectionStyles(). The row connects to none of the
 * controller's signals, so the highlights follow the selection only when refresh() is called.
 */
#include "shared/rich_text/diary_toolbar.h"

#include "core/network/diary_image_server.h"
#include "shared/rich_text/diary_image_picker.h"
#include "shared/rich_text/diary_toolbar_button.h"
#include "shared/rich_text/header_menu_button.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_icons.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

DiaryToolbar *DiaryToolbar::buildDiaryToolbar(const DiaryImageServer &server, QWidget *context,
                                              RichTextController *controller)
{
    // The click may come long after this call, so the closure keeps its own copy of the server and
    // guarded pointers that turn null once the page or the controller is destroyed.
    QPointer<QWidget> page(context);
    QPointer<RichTextController> guarded(controller);
    return new DiaryToolbar(controller, [server, page, guarded] {
        DiaryImagePicker::pickAndInsertDiaryImage(server, page, guarded);
    });
}

DiaryToolbar::DiaryToolbar(RichTextController *controller, std::function<void()> insertPicture, QWidget *parent)
    : QWidget(parent),
      m_controller(controller)
{
    setObjectName(QStringLiteral("diaryToolbar"));
    using Shape = RichTextIcons::Shape;
    // Makes the click action of one attribute. The guarded m_controller is tested at the click,
    // not here, so a toolbar that outlives its controller does nothing.
    const auto apply = [this](RichTextAttribute attribute) {
        return [this, attribute] {
            if (m_controller)
                toggleAttr(m_controller, attribute);
        };
    };
    const auto has = [this](const QString &key) {
        return [this, key] { return m_controller && isAttr(m_controller, key); };
    };
    // Inserting a picture, undo and redo are single actions without a state in the text, so their
    // buttons are not highlighted.
    const auto never = [] { return false; };

    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(2);
    auto place = [layout](QWidget *control) { layout->addWidget(control); };

    place(addButton(int(Shape::Bold), QStringLiteral("粗体"), apply(RichTextAttribute::bold()), has("bold")));
    place(addButton(int(Shape::Italic), QStringLiteral("斜体"), apply(RichTextAttribute::italic()),
                    has("italic")));
    place(addButton(int(Shape::Image), QStringLiteral("插入图片"), std::move(insertPicture), never));
    place(addButton(int(Shape::Underline), QStringLiteral("下划线"), apply(RichTextAttribute::underline()),
                    has("underline")));
    place(addButton(int(Shape::Strike), QStringLiteral("删除线"), apply(RichTextAttribute::strike()),
                    has("strike")));
    m_header = new HeaderMenuButton(controller);
    place(m_header);
    place(addButton(int(Shape::OrderedList), QStringLiteral("有序列表"),
                    apply(RichTextAttribute::list(QStringLiteral("ordered"))), has("list")));
    place(addButton(int(Shape::BulletList), QStringLiteral("无序列表"),
                    apply(RichTextAttribute::list(QStringLiteral("bullet"))), has("list")));
    place(addButton(int(Shape::Quote), QStringLiteral("引用"), apply(RichTextAttribute::blockquote()),
                    has("blockquote")));
    place(addButton(int(Shape::Undo), QStringLiteral("撤销"),
                    [this] {
                        if (m_controller)
                            m_controller->undo();
                    },
                    never));
    place(addButton(int(Shape::Redo), QStringLiteral("重做"),
                    [this] {
                        if (m_controller)
                            m_controller->redo();
                    },
                    never));
    layout->addStretch();

    // A click on the row must leave the keyboard with the editor, which a scroll area would take.
    auto *scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(row);
    // After setWidget(), because that call turns the background filling of the row on; before it,
    // this line would have no effect.
    row->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Leaves room for the horizontal bar below the buttons, so that its appearing does not cover
    // them: controls of 36 pixels and margins of 2 above and below make 40, plus the height of the
    // bar.
    setFixedHeight(row->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
}

DiaryToolbarButton *DiaryToolbar::addButton(int shape, const QString &tip, std::function<void()> action,
                                            std::function<bool()> active)
{
    auto *button = new DiaryToolbarButton(shape, tip, std::move(action), std::move(active));
    // The list is only for refresh(); the button is created without a parent and gets the row as
    // its parent when the layout takes it.
    m_buttons.append(button);
    return button;
}

void DiaryToolbar::refresh()
{
    for (DiaryToolbarButton *button : std::as_const(m_buttons))
        button->refresh();
    m_header->refresh();
}

bool DiaryToolbar::isAttr(const RichTextController *controller, const QString &key)
{
    const QList<QJsonObject> styles = controller->selectionStyles();
    // One style with the key is enough, so a selection that is only partly bold already highlights
    // the bold button.
    return std::any_of(styles.begin(), styles.end(), [&key](const QJsonObject &style) {
        return style.contains(key);
    });
}

void DiaryToolbar::toggleAttr(RichTextController *controller, const RichTextAttribute &attribute)
{
    // Offsets 3 to 8 give start 3 and length 5. Without a valid selection the range is an empty
    // one at 0, which formatText() treats like a cursor there.
    const RichTextSelection selection = controller->selection();
    const int start = selection.isValid() ? selection.start() : 0;
    const int length = selection.isValid() ? std::max(0, selection.end() - selection.start()) : 0;
    controller->formatText(start, length, attribute);
}

std::optional<int> DiaryToolbar::currentHeader(const RichTextController *controller)
{
    for (const QJsonObject &style : controller->selectionStyles()) {
        const QJsonValue level = style.value(QStringLiteral("header"));
        // JSON numbers are doubles, so a whole value is told by its equality with its truncation:
        // 2.0 gives 2, while 2.5 is passed over and the search goes on with the next style.
        if (level.isDouble() && level.toDouble() == std::trunc(level.toDouble()))
            return int(level.toDouble());
    }
    return std::nullopt;
}
