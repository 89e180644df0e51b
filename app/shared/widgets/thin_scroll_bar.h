#pragma once

class QScrollBar;

// The scroll bar of the tables and of pages on a ground of their own: a thin handle in the theme's thumb
// colour on no track of its own, so that the handle stands darker than whatever it lies on, with no
// groove or arrows of the desktop style's bar to set it apart from its page.
class ThinScrollBar
{
public:
    static void apply(QScrollBar *bar);
};
