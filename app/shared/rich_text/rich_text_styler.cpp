/*
 * Derives the display-only look of headings and quotes from block attributes. Qt runs
 * highlightBlock() on edited blocks, and restyle() forces the same pass over a range.
 */
#include "shared/rich_text/rich_text_styler.h"

#include "shared/theme/app_theme.h"
#include "shared/rich_text/rich_text_format.h"

#include <QTextBlock>
#include <QTextDocument>

RichTextStyler::RichTextStyler(QTextDocument *document) : QSyntaxHighlighter(document)
{
}

void RichTextStyler::restyle(const QTextBlock &first, const QTextBlock &last)
{
    // `last` is included; if it does not follow `first`, the loop runs to the document's end.
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        rehighlightBlock(block);
        if (block == last)
            break;
    }
}

int RichTextStyler::headingPixelSize(int level)
{
    switch (level) {
    case 1:
        return int(AppTheme::pixelSize(AppTheme::TextStyle::HeadlineLarge));
    case 2:
        return int(AppTheme::pixelSize(AppTheme::TextStyle::HeadlineSmall));
    default:
        return int(AppTheme::pixelSize(AppTheme::TextStyle::Heading));
    }
}

void RichTextStyler::highlightBlock(const QString &)
{
    const QTextBlock block = currentBlock();
    const int level = RichTextFormat::headingLevel(block.blockFormat());
    const bool quote = RichTextFormat::isQuote(block.blockFormat());
    // Qt has already cleared the block's earlier formats, so returning here removes an old look.
    if (!level && !quote)
        return;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextCharFormat look;
        if (level) {
            look.setProperty(QTextFormat::FontPixelSize, headingPixelSize(level));
            // Headings are semi-bold already, so bold words go up to Black to stay distinct.
            const bool bold = fragment.charFormat().fontWeight() >= QFont::Bold;
            look.setFontWeight(bold ? QFont::Black : QFont::DemiBold);
        }
        if (quote)
            look.setForeground(AppTheme::secondaryText());
        // Offsets count from the block: a fragment at 125 in a block at 120 starts at 5.
        setFormat(fragment.position() - block.position(), fragment.length(), look);
    }
}
