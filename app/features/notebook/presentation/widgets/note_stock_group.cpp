/*
 * Builds one collapsible stock section: a clickable header above a container with one row per
 * note. The rows are all created up front, so opening and closing only shows or hides the
 * container. A click on the header flips the state through setOpen, while a click on a note's row
 * leaves the group as noteChosen with that note's id.
 */
#include "features/notebook/presentation/widgets/note_stock_group.h"

#include "app/app_theme.h"
#include "features/notebook/domain/note_calendar.h"
#include "features/notebook/domain/note_content.h"
#include "features/notebook/domain/note_dates.h"
#include "features/notebook/presentation/widgets/note_click_frame.h"
#include "features/notebook/presentation/widgets/note_row_parts.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kBadgeSize = 32;
constexpr int kDateColumnWidth = 52;

QLabel *codeBadge(const QString &code)
{
    // left(2) takes a shorter code whole: "600519" gives "60", and an empty code gives an empty
    // square.
    auto *badge = TextLabel::plain(code.left(2));
    badge->setObjectName(QStringLiteral("stockBadge"));
    badge->setFixedSize(kBadgeSize, kBadgeSize);
    badge->setAlignment(Qt::AlignCenter);
    QFont font = AppTheme::font(AppTheme::TextStyle::Caption);
    font.setBold(true);
    badge->setFont(font);
    // The selector matches the object name set above; under another name the label would lose its
    // colours and rounding.
    badge->setStyleSheet(QStringLiteral("#stockBadge { color: %1; background: %2; border-radius: 6px; }")
                             .arg(AppTheme::stockTag().name(), AppTheme::stockTagBackground().name()));
    return badge;
}

} // namespace

NoteStockGroup::NoteStockGroup(const NoteOrders::StockGroup &group, bool open, QWidget *parent)
    : QWidget(parent), m_open(open)
{
    setObjectName(QStringLiteral("stockGroup"));
    setProperty("stockKey", group.key);
    m_notes = new QWidget;
    m_notes->setObjectName(QStringLiteral("stockGroupNotes"));
    auto *notes = new QVBoxLayout(m_notes);
    notes->setContentsMargins(0, 0, 0, 4);
    notes->setSpacing(0);
    for (const EnlightenmentDiary &note : NoteCalendar::latestFirst(group.notes))
        notes->addWidget(noteRow(note));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header(group));
    layout->addWidget(m_notes);
    // Comes last because setOpen draws into m_chevron, which is null until header has run, and
    // shows or hides m_notes.
    setOpen(open);
}

void NoteStockGroup::setOpen(bool open)
{
    m_open = open;
    m_notes->setVisible(open);
    m_chevron->setPixmap(NotebookIcons::pixmap(open ? NotebookIcons::Shape::ChevronDown
                                                    : NotebookIcons::Shape::ChevronRight,
                                               AppTheme::secondaryText(), 16));
}

QWidget *NoteStockGroup::header(const NoteOrders::StockGroup &group)
{
    // The callback reads m_open at the time of the click, so it flips the current state even after
    // setOpen was called from outside.
    auto *header = new NoteClickFrame([this] { setOpen(!m_open); });
    header->setObjectName(QStringLiteral("stockGroupHeader"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(NoteRowParts::line(group.name.isEmpty() ? group.key : group.name,
                                         AppTheme::TextStyle::BodyStrong,
                                         AppTheme::textColor(AppTheme::TextStyle::Body), "stockGroupTitle"));
    titles->addWidget(NoteRowParts::line(group.code, AppTheme::TextStyle::Caption, AppTheme::secondaryText(),
                                         "stockGroupCode"));
    QLabel *count = TextLabel::coloured(QStringLiteral("%1 篇").arg(group.notes.size()), AppTheme::TextStyle::Caption,
                                        AppTheme::secondaryText());
    count->setObjectName(QStringLiteral("stockGroupCount"));
    m_chevron = TextLabel::plain();
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(10);
    layout->addWidget(codeBadge(group.code));
    // The stretch of 1 gives the titles the spare width, which pushes the count and the chevron to
    // the right edge.
    layout->addLayout(titles, 1);
    layout->addWidget(count);
    layout->addWidget(m_chevron);
    return header;
}

QWidget *NoteStockGroup::noteRow(const EnlightenmentDiary &note)
{
    // The id is copied for the callback, since the note reference may be gone by the time of a
    // click. A note without an id still gets its row, but clicking it emits nothing and its noteId
    // property is an invalid QVariant.
    const std::optional<qint64> id = note.id;
    auto *row = new NoteClickFrame([this, id] {
        if (id)
            emit noteChosen(*id);
    });
    row->setObjectName(QStringLiteral("stockNoteRow"));
    row->setProperty("noteId", id ? QVariant(*id) : QVariant());
    QLabel *date = TextLabel::coloured(NoteDates::fmtShort(note.dateStr), AppTheme::TextStyle::Caption,
                                       AppTheme::secondaryText());
    date->setObjectName(QStringLiteral("noteShortDate"));
    // One width for every row lines up the titles however long the date text is.
    date->setFixedWidth(kDateColumnWidth);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(NoteRowParts::title(note));
    // simplified() folds line breaks and runs of spaces into single spaces, so several paragraphs
    // fit one line; a body of blanks alone ends up empty and gets no preview.
    const QString preview = NoteContent::plainText(note.content).simplified();
    if (!preview.isEmpty())
        text->addWidget(NoteRowParts::line(preview, AppTheme::TextStyle::Caption, AppTheme::secondaryText(),
                                           "notePreview"));
    auto *layout = new QHBoxLayout(row);
    // The left margin of 46 is the header's margin of 4, its badge of 32 and its spacing of 10, so
    // the dates start right under the header's titles.
    layout->setContentsMargins(46, 6, 4, 6);
    layout->setSpacing(6);
    layout->addWidget(date, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
    return row;
}
