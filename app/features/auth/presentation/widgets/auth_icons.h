#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The small line icons of the sign-in screens and the user centre, drawn from vector shapes in any colour.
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
        Wechat,
        Email,
        Star,
        Logout,
        ChevronRight
    };

    static QIcon icon(Shape shape, const QColor &color, int size = 20);
    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
