#pragma once

#include <QSyntaxHighlighter>

class QTextBlock;

// Draws what a line's attributes mean without putting it into the document: headings in large
// semi-bold type, quotes in grey. The document keeps only the attributes, so the Delta written back
// holds no trace of the drawing.
class RichTextStyler : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit RichTextStyler(QTextDocument *document);

    // Draws the lines again after their attributes changed.
    void restyle(const QTextBlock &first, const QTextBlock &last);

    // Pixel size of the text of a heading of level 1 to 3.
    static int headingPixelSize(int level);

protected:
    void highlightBlock(const QString &text) override;
};
