#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The application's handle on the top-level window that the host made. With close interception on,
// the close button raises closeRequested() and the window stays open; the shell decides what follows.
class WindowManager : public QObject
{
    Q_OBJECT
public:
    static WindowManager &instance();

    void attach(QWidget *window);
    QWidget *window() const { return m_window; }

    void setPreventClose(bool prevent);
    bool preventClose() const { return m_preventClose; }

signals:
    void closeRequested();
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowManager() = default;

    QPointer<QWidget> m_window;
    bool m_preventClose = false;
};
