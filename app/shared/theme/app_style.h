#pragma once

#include <QList>
#include <QPalette>
#include <QProxyStyle>

class QStyleOptionSlider;

// The desktop's own style, with two changes to its scroll bars: each is drawn under a palette that every
// scroll bar of the same colours shares, and its handle is the theme's thumb laid over the track.
//
// Fusion draws a handle lighter than its groove, so that on every page the bar reads upside down: the
// handle looks like the empty part. Its groove and arrows stay Fusion's own.
//
// Fusion caches the pieces of a scroll bar as pixmaps named after the palette's cache key, and every
// widget that resolves a palette of its own (any widget under a style sheet) has a new key. Each dialog
// opened would then add entries that nothing asks for again, and Qt keeps their names for good.
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // `base` (the desktop's own style when none is given) becomes the style's own.
    explicit AppStyle(QStyle *base = nullptr);

    // Makes this the application's style, once.
    static void install();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;

private:
    void drawScrollBarHandle(const QStyleOptionSlider &bar, QPainter *painter, const QWidget *widget) const;
    const QPalette &shared(const QPalette &palette) const;

    // One palette per distinct set of colours seen on a scroll bar: a handful in the whole application.
    mutable QList<QPalette> m_palettes;
};
