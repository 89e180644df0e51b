#pragma once

#include <QToolButton>

#include <functional>

// One button of the rich-text toolbar: a 20-pixel icon with 8 pixels around it in a rounded box, indigo
// on light indigo while highlighted, grey on nothing otherwise.
class DiaryToolbarButton : public QToolButton
{
    Q_OBJECT
public:
    // `shape` is a RichTextIcons::Shape; `active` tells whether to highlight it.
    DiaryToolbarButton(int shape, const QString &tip, std::function<void()> action,
                       std::function<bool()> active, QWidget *parent = nullptr);

    bool isActive() const { return m_isActive; }
    void refresh();

private:
    int m_shape;
    std::function<bool()> m_active;
    bool m_isActive = false;
};
