#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The one palette and set of text styles of the application. Screens take fonts and colours from
// here, never from literals.
class AppTheme
{
public:
    enum class TextStyle { Display, TitleLarge, Title, Subtitle, BodyLarge, BodyStrong, Body, Caption };

    static const QString fontFamily;

    static QFont font(TextStyle style);
    static qreal lineHeight(TextStyle style);
    static QColor textColor(TextStyle style);

    static QColor accent();
    // Gains and rises are red, losses and falls green.
    static QColor rise();
    static QColor fall();
    static QColor errorRed();
    // Orange marks that ask for care (an impulse buy, the market group of a buy checklist), on a light orange
    // ground.
    static QColor caution();
    static QColor cautionBackground();
    // The light red ground of an error notice.
    static QColor errorBackground();
    // The violet gradient of the AI prediction badge, left to right.
    static QColor predictionBadgeStart();
    static QColor predictionBadgeEnd();

    // Surfaces and lines of the desktop controls (tables, dialogs).
    static QColor surface();
    static QColor subtleBackground();
    static QColor hoverBackground();
    static QColor divider();
    static QColor secondaryText();
    static QColor scrollbarThumb();
    static QColor dialogBarrier();
    static QColor disabledBackground();
    static QColor disabledText();
    static QColor onAccent();

    // Table text: 13 px cells, 13 px semi-bold headers.
    static QFont tableCellFont();
    static QFont tableHeaderFont();

    // Sets the application font (with a CJK fallback where the preferred family is missing) and palette.
    static void apply();
};
