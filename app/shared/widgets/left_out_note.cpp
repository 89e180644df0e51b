/*
 * Words and builds the centred caption for the items a list does not show.
 */
#include "shared/widgets/left_out_note.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QLabel>

QString LeftOutNote::text(qsizetype leftOut, const QString &what)
{
    return QStringLiteral("另有 %1 %2未显示").arg(leftOut).arg(what);
}

QLabel *LeftOutNote::create(qsizetype leftOut, const QString &what)
{
    // A caller can pass its total minus maxItems unchecked, 150 - 200 = -50 giving no label, but
    // has to test the result for null.
    if (leftOut <= 0)
        return nullptr;
    QLabel *note
        = TextLabel::coloured(text(leftOut, what), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    note->setObjectName(QStringLiteral("leftOutNote"));
    note->setAlignment(Qt::AlignCenter);
    return note;
}
