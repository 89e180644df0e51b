#pragma once

#include <QPointer>
#include <QToolButton>

class QLabel;
class RichTextController;

// The heading menu of the rich-text toolbar: "H ▾" without a heading, "H2 ▾" on a level-2 heading,
// highlighted while a level is present; its entries "正文", "标题 H1", "标题 H2" and "标题 H3" set the
// level of the selected lines ("正文" takes the heading off).
class HeaderMenuButton : public QToolButton
{
    Q_OBJECT
public:
    explicit HeaderMenuButton(RichTextController *controller, QWidget *parent = nullptr);

    QString label() const;
    bool isActive() const { return m_isActive; }
    void refresh();
    // What choosing the menu entry of `level` (0 for "正文") does.
    void choose(int level);

private:
    QPointer<RichTextController> m_controller;
    QLabel *m_label;
    bool m_isActive = false;
};
