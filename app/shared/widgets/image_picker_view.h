#pragma once

#include "shared/theme/app_theme.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

class FileDropArea;
class QLabel;
class QVariantAnimation;

// The first view of the recognition dialogs: an area the width of the view and 280 high that takes a
// dropped picture or opens the picker when clicked, with a large icon, a line saying what to do and a
// hint under it. While a file hovers over it the icon and the line change and the frame turns to the
// accent, 2 px wide. The dialog's message box goes under the area. Which files count, and what a click
// opens, are the dialog's.
class ImagePickerView : public QWidget
{
    Q_OBJECT
public:
    // What differs from one dialog to the other.
    struct Look
    {
        QString text;
        QString hoverText;
        QString hint;
        QPixmap icon;
        QPixmap hoverIcon;
        AppTheme::TextStyle textStyle = AppTheme::TextStyle::BodyLarge;
        // Invalid: the colour around it.
        QColor hintColour{};
        bool hintWhileHovering = true;
        bool dashed = false;
        int radius = 8;
        // The ground while a file hovers; it is the theme's subtle background otherwise.
        QColor hoverGround{};
        // How long the frame takes to change; 0: at once.
        int fadeMsecs = 0;
    };

    ImagePickerView(Look look, QWidget *message, QWidget *parent = nullptr);

signals:
    void clicked();
    // The local paths of the dropped items, in their order; an item that is not a local file gives
    // an empty path.
    void dropped(const QStringList &paths);

private:
    void showContent(bool hovering);
    void showHover(bool hovering);
    void paintFrame(qreal highlight);

    Look m_look;
    FileDropArea *m_area = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_hint = nullptr;
    QVariantAnimation *m_fade = nullptr;
};
