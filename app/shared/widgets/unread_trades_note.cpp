/*
 * Fills the note with the number of trades read and shows it only for an incomplete history. It
 * starts hidden and needs a showFor() call to appear.
 */
#include "shared/widgets/unread_trades_note.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

UnreadTradesNote::UnreadTradesNote(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("unreadTradesNote"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    TextLabel::setColour(this, AppTheme::caution());
    hide();
}

// Hides QLabel::text() by name: the text the note holds now is read with QLabel::text().
QString UnreadTradesNote::text(qsizetype read)
{
    return QStringLiteral("仅读取到 %1 条交易记录，服务器上还有更多记录未能读取").arg(read);
}

void UnreadTradesNote::showFor(qsizetype read, bool complete)
{
    setText(text(read));
    setVisible(!complete);
}
