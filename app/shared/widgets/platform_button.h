#pragma once

#include "shared/widgets/button_size.h"

#include <QColor>
#include <QPushButton>

#include <functional>

class Spinner;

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
//
// A dialog's main action ("保存", "确认录入", "+ 添加定投计划") is made by dialogAction(): primary, with a
// bold label. A button that waits for its request shows a ring in place of its label (setBusy).
class PlatformButton : public QPushButton
{
    Q_OBJECT
public:
    PlatformButton(const QString &text, std::function<void()> onPressed, bool isPrimary = false,
                   ButtonSize size = ButtonSize::medium, QWidget *parent = nullptr);

    // The accent fill, a bold label with 16/4 px of inner space, at least 88 x 32; disabled (and busy), the
    // fill is a faded accent under the same white label.
    static PlatformButton *dialogAction(const QString &text, std::function<void()> onPressed,
                                        QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    bool isPrimary() const { return m_isPrimary; }
    bool isDialogAction() const { return m_dialogAction; }
    ButtonSize buttonSize() const { return m_size; }
    // The colour of the border and label (outlined) or of the fill (primary); the accent colour by default.
    void setInk(const QColor &ink);
    // While busy a white ring turns in place of the label and the button takes no click.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The ring's diameter, 16 px unless set.
    void setRingDiameter(int diameter);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QMargins padding() const;
    void placeRing();

    std::function<void()> m_onPressed;
    bool m_isPrimary;
    bool m_dialogAction = false;
    bool m_busy = false;
    QColor m_ink;
    ButtonSize m_size;
    int m_ringDiameter = 16;
    Spinner *m_ring = nullptr;
};
