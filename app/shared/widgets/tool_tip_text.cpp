/*
 * Escapes a tooltip's text only when Qt would guess it to be markup.
 */
#include "shared/widgets/tool_tip_text.h"

#include <QTextDocument>

QString ToolTipText::plain(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}
