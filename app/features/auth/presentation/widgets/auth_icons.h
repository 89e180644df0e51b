#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The small line icons of the sign-in screens, drawn from vector shapes in any colour.
class AuthIcons
{
public:
    enum class Shape {
        Phone,
        Sms,
        Lock,
        Person,
        PersonAdd,
        Eye,
        EyeOff,
        TrendingUp,
        ArrowBack,
        Refresh,
        Close,
        Wechat
    };

    static QIcon icon(Shape shape, const QColor &color, int size = 20);
    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
