#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The frame of the application's dialogs: a title over the content on a white ground, and the
// buttons in a band along the bottom, at the right. AdaptiveDialog and the dialogs of the tabs use it.
class DialogPanel
{
public:
    // Takes ownership of everything given. A null title or content is left out.
    static QWidget *build(QWidget *title, QWidget *content, const QList<QWidget *> &buttons,
                          bool stretchButtons = false);

    static QLabel *title(const QString &text);
    // A flat button of text only, in `color` (the body text colour when invalid).
    static QPushButton *textButton(const QString &text, const QColor &color = {});
};
