#pragma once

#include <QFrame>

#include <functional>

// A card or row of the notebook's lists that reports a click released inside it.
class NoteClickFrame : public QFrame
{
    Q_OBJECT
public:
    explicit NoteClickFrame(std::function<void()> onClick, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
};
