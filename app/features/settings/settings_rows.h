#pragma once

#include <Qt>

#include <optional>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QString;
class QWidget;

// The pieces the settings page's cards are made of: the white card with its section title, a row with
// a title and a grey note, a switch row and a chip that shows a time.
class SettingsRows
{
public:
    // A white rounded card whose section title (a small tile with `glyph` and the title) is already in
    // its layout; the rows go below it.
    static QFrame *card(const QString &glyph, const QString &title, QWidget *parent = nullptr);
    static QBoxLayout *cardLayout(QFrame *card);
    // The title over its note, for the left side of a row; an empty note leaves the note out.
    static QWidget *titleAndNote(const QString &title, const QString &note, bool strong = true);
    // A title and note on the left and `control` at the right.
    static QWidget *row(QWidget *left, QWidget *control);
    // A chip button whose text is followed by a clock mark.
    static QPushButton *timeChip(const QString &objectName);
    // The red line under a field that says why what it shows is not stored; hidden while empty.
    static QLabel *fieldMessage(const QString &objectName, Qt::Alignment alignment = Qt::AlignLeft);
    static void showMessage(QLabel *message, const std::optional<QString> &text);
};
