/*
 * Builds the heading attribute, where a level of 0 or below becomes null, and asks RichTextFormat
 * which keys are line keys.
 */
#include "shared/rich_text/rich_text_attribute.h"

#include "shared/rich_text/rich_text_format.h"

RichTextAttribute RichTextAttribute::header(int level)
{
    if (level <= 0)
        return {QStringLiteral("header"), QJsonValue::Null};
    return {QStringLiteral("header"), level};
}

bool RichTextAttribute::isLine() const
{
    return RichTextFormat::isLineKey(key);
}
