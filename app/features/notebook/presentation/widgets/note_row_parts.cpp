/*
 * Builds the pieces of a note row as separate widgets: elided lines, the title, a clamped preview
 * and the wrapped stock tags, along with the style sheet of a card. The widgets are created
 * without a parent, so the caller has to place them in a layout or otherwise own them.
 */
#include "features/notebook/presentation/widgets/note_row_parts.h"

#include "app_simple/models/enlightenment_diary.h"
#include "app_simple/widgets/flow_layout.h"
#include "features/notebook/domain/note_content.h"
#include "features/notebook/presentation/widgets/stock_tag.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/clamped_label.h"

QLabel *NoteRowParts::line(const QString &text, AppTheme::TextStyle style, const QColor &color, const char *name)
{
    auto *label = new ElidedLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setFont(AppTheme::font(style));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

QLabel *NoteRowParts::title(const EnlightenmentDiary &note)
{
    return line(note.title.isEmpty() ? QStringLiteral("无标题") : note.title, AppTheme::TextStyle::BodyStrong,
                AppTheme::textColor(AppTheme::TextStyle::Body), "noteTitle");
}

QWidget *NoteRowParts::preview(const EnlightenmentDiary &note, int lines)
{
    // Runs of whitespace become single spaces, so a note of blank lines alone counts as empty and
    // gives no widget. Callers must expect null here and from stockTags().
    const QString text = NoteContent::plainText(note.content).simplified();
    if (text.isEmpty())
        return nullptr;
    auto *label = new ClampedLabel(text, lines);
    label->setObjectName(QStringLiteral("notePreview"));
    label->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    label->setColor(AppTheme::secondaryText());
    return label;
}

QWidget *NoteRowParts::stockTags(const QStringList &keys)
{
    if (keys.isEmpty())
        return nullptr;
    auto *tags = new QWidget;
    tags->setObjectName(QStringLiteral("noteStockTags"));
    auto *flow = new FlowLayout(tags, 6);
    flow->setContentsMargins(0, 2, 0, 0);
    for (const QString &key : keys)
        flow->addWidget(new StockTag(key));
    return tags;
}

QString NoteRowParts::cardStyle(const char *name, bool selected)
{
    // The rule selects by object name, so it takes effect only on a widget whose object name is
    // the same `name`, and its border does not spread to the children.
    return QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
        .arg(QLatin1String(name), selected ? AppTheme::hoverBackground().name() : AppTheme::surface().name(),
             selected ? AppTheme::accent().name() : AppTheme::divider().name());
}
