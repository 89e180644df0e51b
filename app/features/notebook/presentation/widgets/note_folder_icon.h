#pragma once

#include <QLabel>

// A folder's icon in the sidebar, a text the server gives (mostly the same for every folder, "📁").
// Its hints are a label's of the same text, font and margins, measured once for all icons alike: a
// picture-font glyph is loaded afresh each time it is measured, and a label measures its text three
// times over, which for hundreds of rows held the window.
class NoteFolderIcon : public QLabel
{
    Q_OBJECT
public:
    explicit NoteFolderIcon(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    struct Hints
    {
        QSize size;
        QSize minimum;
    };

    Hints hints() const;
};
