#pragma once

#include <QBoxLayout>
#include <QList>

// A column (or a row) that keeps its heights at the last widths it was asked, until its items change, and
// lays out items whose height follows their width at that height. A box layout keeps one width, and the
// height a layout's minimum asks of an item is kept by no one: the layouts around a long list ask it at a
// width each (their hints' and a scroll area's view, with its bar and without), and every item was measured
// again each time. And an item just added is laid out before the widget around the column grows: squeezed
// into the old height, every item before it was resized, and resized back once the widget had grown.
class HeightKeepingBox : public QBoxLayout
{
public:
    HeightKeepingBox(Qt::Orientation orientation, QWidget *parent, int spacing);

    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    struct Heights
    {
        int width;
        int height;
        int minimum;
    };

    static constexpr qsizetype keptWidths = 8;

    const Heights &heightsAt(int width) const;
    void followItemsHeight();

    mutable QList<Heights> m_kept;
};
