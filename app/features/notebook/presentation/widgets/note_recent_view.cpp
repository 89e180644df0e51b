#include "features/notebook/presentation/widgets/note_recent_view.h"

#include "app/app_theme.h"
#include "core/utils/clock.h"
#include "features/notebook/domain/note_dates.h"
#include "features/notebook/domain/note_orders.h"
#include "features/notebook/presentation/widgets/note_click_frame.h"
#include "features/notebook/presentation/widgets/note_row_parts.h"
#include "features/notebook/presentation/widgets/note_scroll_list.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kDateBlockWidth = 50;

// The day of the month in large figures over its month; today's date for a day that does not read.
QWidget *dateBlock(const QString &dateText)
{
    const QDate date = NoteDates::parse(dateText).value_or(Clock::today());
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("noteDateBlock"));
    block->setFixedWidth(kDateBlockWidth);
    QFont dayFont = AppTheme::font(AppTheme::TextStyle::Title);
    dayFont.setBold(true);
    auto *day = TextLabel::plain(QString::number(date.day()));
    day->setObjectName(QStringLiteral("noteDay"));
    day->setFont(dayFont);
    day->setAlignment(Qt::AlignCenter);
    QLabel *month = TextLabel::coloured(QStringLiteral("%1月").arg(date.month()), AppTheme::TextStyle::Caption,
                                        AppTheme::secondaryText());
    month->setObjectName(QStringLiteral("noteMonth"));
    month->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(day);
    layout->addWidget(month);
    layout->addStretch();
    return block;
}

} // namespace

NoteRecentView::NoteRecentView(QWidget *parent) : QWidget(parent), m_list(new NoteScrollList)
{
    setObjectName(QStringLiteral("noteRecentView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void NoteRecentView::showNotes(const QList<EnlightenmentDiary> &notes, std::optional<qint64> selectedId)
{
    m_list->clear();
    const QList<EnlightenmentDiary> ordered = NoteOrders::recent(notes);
    if (ordered.isEmpty()) {
        m_list->addHint(QStringLiteral("暂无笔记"));
        return;
    }
    for (const EnlightenmentDiary &note : ordered)
        m_list->add(row(note, note.id && note.id == selectedId));
}

QWidget *NoteRecentView::row(const EnlightenmentDiary &note, bool selected)
{
    const std::optional<qint64> id = note.id;
    auto *row = new NoteClickFrame([this, id] {
        if (id)
            emit noteChosen(*id);
    });
    row->setObjectName(QStringLiteral("noteRow"));
    row->setProperty("noteId", id ? QVariant(*id) : QVariant());
    row->setProperty("selected", selected);
    row->setProperty("pinned", note.isPinned);
    row->setStyleSheet(NoteRowParts::cardStyle("noteRow", selected));

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(NoteRowParts::title(note));
    if (QWidget *preview = NoteRowParts::preview(note, 2))
        text->addWidget(preview);
    if (QWidget *tags = NoteRowParts::stockTags(note.stocks))
        text->addWidget(tags);

    auto *pin = new QToolButton;
    pin->setObjectName(QStringLiteral("pinButton"));
    pin->setAutoRaise(true);
    pin->setCursor(Qt::PointingHandCursor);
    pin->setToolTip(note.isPinned ? QStringLiteral("取消置顶") : QStringLiteral("置顶"));
    pin->setIcon(QIcon(note.isPinned
                           ? NotebookIcons::pixmap(NotebookIcons::Shape::PinFilled, AppTheme::accent(), 18)
                           : NotebookIcons::pixmap(NotebookIcons::Shape::Pin, AppTheme::disabledText(), 18)));
    pin->setIconSize(QSize(18, 18));
    pin->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(pin, &QToolButton::clicked, this, [this, id] {
        if (id)
            emit pinToggled(*id);
    });

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 10, 6, 10);
    layout->setSpacing(8);
    layout->addWidget(dateBlock(note.dateStr), 0, Qt::AlignTop);
    layout->addLayout(text, 1);
    layout->addWidget(pin, 0, Qt::AlignTop);
    return row;
}
