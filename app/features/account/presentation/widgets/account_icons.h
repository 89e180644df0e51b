#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The line icons of the account editor, drawn from vector shapes in any colour.
class AccountIcons
{
public:
    enum class Shape {
        Save,
        Delete,
        Broom,
        Close,
        Chart,
        TrendingUp,
        CurrencyExchange,
        Money,
        PiggyBank,
        CheckCircle,
        Info,
        Lock,
        ExpandMore,
        ExpandLess,
        Add,
        RemoveCircle,
        Person,
        Wallet,
        Percent,
        Receipt,
        PieChart,
        Globe,
        Sync,
    };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
    static QIcon icon(Shape shape, const QColor &color, int size = 20);
};
