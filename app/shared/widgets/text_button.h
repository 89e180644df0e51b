#pragma once

#include <QColor>
#include <QPushButton>

// A button that is only its coloured word, with a light ground under the mouse and grey when it
// cannot be pressed: the "编辑" and "删除" of a table row, a pager's "上一页".
class TextButton : public QPushButton
{
    Q_OBJECT
public:
    TextButton(const QString &text, const QColor &color, QWidget *parent = nullptr);
};
