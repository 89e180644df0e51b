#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QVariant>

#include <functional>

// A modal dialog drawn over its window: a darkened picture of the whole window (no translucent
// window, so no desktop shows black around it) with a panel in the middle. It holds the window's input
// while it is shown (InWindowModality), and the window's close button still works: the close path
// hides the window, which takes the dialog with it. A click on the barrier (unless
// barrierDismissible is off) or Escape closes it without a
// result, and so does the program hiding the window (closing it to the tray or ending); the panel's own
// controls close it with pop(result). Enter presses only the button that has the keys (DialogEnterKey). The shared dialogs (AdaptiveDialog,
// pushPageOrDialog) are built on it:
//
//     auto *dialog = new OverlayDialog(this, {.maxWidth = 480, .maxHeight = 600});
//     dialog->setPanel(form);                 // the form calls dialog->pop(true) when saved
//     const QVariant saved = co_await dialog->showForResult();   // invalid when dismissed
class OverlayDialog : public QDialog
{
    Q_OBJECT
public:
    struct PanelConstraints
    {
        int maxWidth = 368;
        int maxHeight = 756;
        int inset = 24;        // least space between the panel and the window's edges
        bool fill = false;     // take the whole allowed size instead of the panel's preferred height
        bool barrierDismissible = true; // a click outside the panel closes the dialog
        bool escapeDismissible = true;  // Escape closes the dialog
        bool alignBottom = false;       // the panel sits on the window's bottom edge (a bottom sheet)
    };

    OverlayDialog(QWidget *context, PanelConstraints constraints);
    ~OverlayDialog() override;

    void setPanel(QWidget *panel);
    QWidget *panel() const { return m_panel; }

    // Places the panel again, after its preferred height changed.
    void refit() { placePanel(); }

    // Closes the dialog with a result.
    void pop(const QVariant &result = {});
    // What Escape and a click outside do in place of closing the dialog without a result: a panel whose
    // close button may refuse for a while (a request running) closes the dialog itself, as that button.
    void setDismissHandler(std::function<void()> handler) { m_dismissHandler = std::move(handler); }
    QVariant popResult() const { return m_result; }

    // Opens the dialog (modal to its window, without a nested event loop) and completes with the result it
    // was popped with, or an invalid value when it was dismissed or destroyed. The dialog deletes
    // itself afterwards.
    QCoro::Task<QVariant> showForResult();

public slots:
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void coverWindow();
    void placePanel();

    QPointer<QWidget> m_window;
    QWidget *m_panel = nullptr;
    PanelConstraints m_constraints;
    QVariant m_result;
    QPixmap m_backdrop;
    std::function<void()> m_dismissHandler;
};
