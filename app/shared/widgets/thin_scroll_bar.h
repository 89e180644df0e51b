#pragma once

class QScrollBar;

// The scroll bar of the tables and of pages on a ground of their own: a thin handle in the theme's thumb
// colour on no track of its own, so that the handle stands darker than whatever it lies on. The desktop
// style's bar (Fusion's) has a handle lighter than its groove, which reads upside down on a grey page.
class ThinScrollBar
{
public:
    static void apply(QScrollBar *bar);
};
