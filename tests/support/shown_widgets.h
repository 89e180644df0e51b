#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

// Finding what the windows show, as a user sees it: dialogs by object name, the floating notes, buttons and
// labels.
namespace ShownWidgets {

template<typename T = QWidget>
inline T *visibleDialog(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == name)
            return qobject_cast<T *>(widget);
    }
    return nullptr;
}

inline bool noteShown(const QString &text)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->objectName() == QLatin1String("floatingNote") && label->isVisible()
            && label->text() == text)
            return true;
    }
    return false;
}

// The visible button of any open window that reads `text`.
inline QAbstractButton *visibleButton(const QString &text)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

// Whether a click at the middle of `widget` reaches it: shown, and laid out where its window sees it. A click
// placed by position waits for this: right after a change of layout it lands on whatever was there.
inline bool underTheMouse(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    const QWidget *hit = widget->window()->childAt(widget->mapTo(widget->window(), widget->rect().center()));
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

// The texts of the labels under `root` that draw `text` as markup rather than as it is: a label guesses
// rich text unless told otherwise, and "<b>x</b>" from a server would lose its tags.
inline QStringList markupDrawn(const QWidget *root, const QString &text)
{
    QStringList drawn;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->text().contains(text))
            continue;
        const Qt::TextFormat format = label->textFormat();
        if (format == Qt::RichText || format == Qt::MarkdownText
            || (format == Qt::AutoText && Qt::mightBeRichText(label->text())))
            drawn.append(label->text());
    }
    return drawn;
}

// The texts of the labels under `root` that show `text`, as it is or within a longer text.
inline QStringList labelsShowing(const QWidget *root, const QString &text)
{
    QStringList shown;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text().contains(text))
            shown.append(label->text());
    }
    return shown;
}

// What a tooltip reads on screen: a tooltip that looks like markup is drawn as markup.
inline QString toolTipRead(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

inline QString toolTipRead(const QWidget *widget)
{
    return toolTipRead(widget->toolTip());
}

// The tooltip raised by the pointer resting on `widget`'s middle, as it reads; a widget without one of its
// own passes the rest on to the widget under it.
inline QString toolTipOver(QWidget *widget)
{
    QToolTip::hideText();
    const QPoint centre = widget->rect().center();
    QHelpEvent rest(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &rest);
    return toolTipRead(QToolTip::text());
}

// Whether every pixel of `widget` is on screen: shown, and clipped by none of the widgets it lies in.
inline bool wholeShown(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

inline QString labelText(QWidget *within, const QString &name)
{
    auto *label = within->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// Whether `widget` is shown, laid out and lies whole inside `area`'s view: what a click placed on it waits for.
inline bool wholeInView(const QAbstractScrollArea *area, const QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    const QWidget *view = area->viewport();
    return view->rect().contains(QRect(widget->mapTo(view, QPoint(0, 0)), widget->size()));
}

} // namespace ShownWidgets
