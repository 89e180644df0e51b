#include "features/notebook/presentation/widgets/note_list_panel.h"

#include "app/app_theme.h"
#include "app_simple/widgets/flow_layout.h"
#include "features/notebook/domain/note_content.h"
#include "features/notebook/domain/note_dates.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "features/notebook/presentation/widgets/stock_tag.h"
#include "presentation/mobile/widgets/elided_label.h"
#include "shared/widgets/platform_button.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// A row that reports a click.
class NoteRow : public QFrame
{
public:
    NoteRow(std::function<void()> onClick) : m_onClick(std::move(onClick)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

QLabel *textLine(const QString &text, AppTheme::TextStyle style, const QColor &color, const char *name)
{
    auto *label = new ElidedLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setFont(AppTheme::font(style));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

} // namespace

NoteListPanel::NoteListPanel(QWidget *parent) : QWidget(parent), m_rows(new QVBoxLayout)
{
    setObjectName(QStringLiteral("noteListPanel"));
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("noteRows"));
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(12, 12, 12, 12);
    listLayout->setSpacing(8);
    listLayout->addLayout(m_rows);
    listLayout->addStretch();
    m_rows->setSpacing(8);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);

    auto *create = new PlatformButton(QStringLiteral("新建笔记"), [this] { emit newNoteRequested(); });
    create->setObjectName(QStringLiteral("newNoteButton"));
    create->setIcon(QIcon(NotebookIcons::pixmap(NotebookIcons::Shape::Plus, AppTheme::accent(), 14)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(8);
    layout->addWidget(scroll, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 0, 12, 0);
    bottom->addWidget(create);
    layout->addLayout(bottom);
}

void NoteListPanel::setNotes(const QList<EnlightenmentDiary> &notes, std::optional<qint64> selectedId)
{
    // The row clicked may be the one asking for the new list: the old rows go once its click is over.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    QList<EnlightenmentDiary> sorted = notes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const EnlightenmentDiary &a, const EnlightenmentDiary &b) {
        return a.dateStr > b.dateStr;
    });
    if (sorted.isEmpty()) {
        auto *hint = new QLabel(QStringLiteral("暂无笔记"));
        hint->setObjectName(QStringLiteral("emptyHint"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::secondaryText().name()));
        m_rows->addWidget(hint);
        return;
    }
    for (const EnlightenmentDiary &note : std::as_const(sorted))
        m_rows->addWidget(row(note, note.id && note.id == selectedId));
}

QWidget *NoteListPanel::row(const EnlightenmentDiary &note, bool selected)
{
    const std::optional<qint64> id = note.id;
    auto *card = new NoteRow([this, id] {
        if (id)
            emit noteChosen(*id);
    });
    card->setObjectName(QStringLiteral("noteRow"));
    card->setProperty("noteId", id ? QVariant(*id) : QVariant());
    card->setProperty("selected", selected);
    card->setStyleSheet(QStringLiteral("#noteRow { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(selected ? AppTheme::hoverBackground().name() : AppTheme::surface().name(),
                                 selected ? AppTheme::accent().name() : AppTheme::divider().name()));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(textLine(NoteDates::fmtCn(note.dateStr), AppTheme::TextStyle::Caption,
                               AppTheme::secondaryText(), "noteDate"));
    layout->addWidget(textLine(note.title.isEmpty() ? QStringLiteral("无标题") : note.title,
                               AppTheme::TextStyle::BodyStrong, AppTheme::textColor(AppTheme::TextStyle::Body),
                               "noteTitle"));
    const QString preview = NoteContent::plainText(note.content).simplified();
    if (!preview.isEmpty())
        layout->addWidget(textLine(preview, AppTheme::TextStyle::Caption, AppTheme::secondaryText(),
                                   "notePreview"));
    if (!note.stocks.isEmpty()) {
        auto *tags = new QWidget;
        auto *flow = new FlowLayout(tags, 6);
        flow->setContentsMargins(0, 2, 0, 0);
        for (const QString &stock : note.stocks)
            flow->addWidget(new StockTag(stock));
        layout->addWidget(tags);
    }
    return card;
}
