/*
 * Builds the heading, tags and body once and refills them in place at each showNote(). The note
 * supplies the title, day and tags, while the body shows whatever the controller holds, so the
 * caller has to pass a pair that belongs together. The two buttons send signals without a note id:
 * they mean the note shown last, which the receiver has to know.
 */
#include "features/notebook/presentation/widgets/note_reader_panel.h"

#include "shared/theme/app_theme.h"
#include "features/notebook/domain/note_dates.h"
#include "features/notebook/presentation/widgets/note_title_view.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "features/notebook/presentation/widgets/note_stock_tags.h"
#include "shared/rich_text/rich_text_editor.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Lines of the title shown at once; a longer title scrolls within them.
constexpr int kReaderTitleLines = 3;

// The same ink colours the icon and is handed to the button, so that the two match. The button
// gets its parent from the layout it is added to.
PlatformButton *headButton(const QString &text, NotebookIcons::Shape shape, const QColor &ink,
                           std::function<void()> action, const char *name)
{
    auto *button = new PlatformButton(text, std::move(action), false, ButtonSize::small);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(NotebookIcons::pixmap(shape, ink, 14)));
    button->setInk(ink);
    return button;
}

} // namespace

NoteReaderPanel::NoteReaderPanel(QWidget *parent)
    : QWidget(parent),
      m_title(new NoteTitleView(kReaderTitleLines)),
      m_facts(TextLabel::plain()),
      m_tags(new NoteStockTags(false)),
      m_body(new RichTextEditor)
{
    setObjectName(QStringLiteral("noteReaderPanel"));
    // A plain QWidget subclass does not paint a style sheet's background without this attribute.
    // The selector below names the panel itself, so the colour is not set on its children.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#noteReaderPanel { background: %1; }").arg(AppTheme::subtleBackground().name()));
    m_title->label()->setObjectName(QStringLiteral("readerTitle"));
    m_title->label()->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    m_facts->setObjectName(QStringLiteral("readerFacts"));
    m_facts->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_facts->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::secondaryText().name()));
    m_body->setObjectName(QStringLiteral("readerBody"));
    m_body->setStyleSheet(QStringLiteral("QTextEdit { background: %1; border-radius: 8px; }")
                              .arg(AppTheme::surface().name()));

    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(m_title);
    heading->addWidget(m_facts);
    auto *head = new QHBoxLayout;
    head->addLayout(heading, 1);
    // Aligned to the top, so that the buttons stay beside the first line when the title grows to
    // several.
    head->addWidget(headButton(QStringLiteral("编辑"), NotebookIcons::Shape::Pen, AppTheme::accent(),
                               [this] { emit editRequested(); }, "editNoteButton"),
                    0, Qt::AlignTop);
    head->addWidget(headButton(QStringLiteral("删除"), NotebookIcons::Shape::Bin, AppTheme::errorRed(),
                               [this] { emit deleteRequested(); }, "deleteNoteButton"),
                    0, Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addLayout(head);
    layout->addWidget(m_tags);
    layout->addWidget(m_body, 1);
}

// Can be called again for the same note, first without a length and later with it.
void NoteReaderPanel::showNote(const EnlightenmentDiary &note, RichTextController *controller,
                               std::optional<qsizetype> length)
{
    m_title->setText(note.title.isEmpty() ? QStringLiteral("无标题") : note.title);
    const QString day = NoteDates::fmtCn(note.dateStr);
    // Tests whether a length is there, not its value: an empty note shows "0 字", one without a
    // length only its day.
    m_facts->setText(length ? QStringLiteral("%1    %2 字").arg(day).arg(*length) : day);
    m_tags->setKeys(note.stocks);
    // A hidden widget takes neither height nor spacing in the layout, so a note without stocks
    // leaves no gap above the body.
    m_tags->setVisible(!note.stocks.isEmpty());
    // The same controller is not set again, so a call that only adds the length leaves the editor
    // alone.
    if (m_body->controller() != controller)
        m_body->setController(controller);
    // Without a controller the body is hidden, while the title, day and tags still show.
    m_body->setVisible(controller != nullptr);
}
