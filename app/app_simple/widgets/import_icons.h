#pragma once

#include <QColor>
#include <QPixmap>

// The line icons of the import dialogs, the import menu and the post-import progress.
class ImportIcons
{
public:
    enum class Shape {
        Lock,
        CheckCircle,
        EmptyCircle,
        Error,
        Warning,
        Sync,
        FullScreen,
        Image,
        Drop,
        File,
        Clean,
        Camera,
        Hourglass,
    };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
