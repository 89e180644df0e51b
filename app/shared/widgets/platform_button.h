#pragma once

#include "shared/widgets/button_size.h"

#include <QColor>
#include <QPushButton>

#include <functional>

// The application's standard button: filled in the accent colour when primary, outlined in the
// accent colour otherwise, square corners, inner space by ButtonSize. Without an action it is shown
// disabled and ignores clicks, which is how a page shows work in progress:
//
//     auto *save = new PlatformButton(QStringLiteral("保存"), [this] { save(); }, true);
//     ...
//     save->setText(QStringLiteral("保存中..."));
//     save->setOnPressed({});
//
// An icon (setIcon) is drawn at 14 px before the label. The button draws itself: its look comes from its
// kind, size and ink (setInk, e.g. red for a destructive action), never from a style sheet set on it.
class PlatformButton : public QPushButton
{
    Q_OBJECT
public:
    PlatformButton(const QString &text, std::function<void()> onPressed, bool isPrimary = false,
                   ButtonSize size = ButtonSize::medium, QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    bool isPrimary() const { return m_isPrimary; }
    ButtonSize buttonSize() const { return m_size; }
    // The colour of the border and label (outlined) or of the fill (primary); the accent colour by default.
    void setInk(const QColor &ink);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onPressed;
    bool m_isPrimary;
    QColor m_ink;
    ButtonSize m_size;
};
