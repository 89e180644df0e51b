#pragma once

#include <QFrame>
#include <QStringList>

// An area that takes files dragged onto it and reports clicks; what the files may be, and how the
// area looks while one hovers over it, are its owner's. It takes the focus like a button, and Space or
// Enter on it counts as a click, so that the picker it opens is in reach of the keyboard too.
class FileDropArea : public QFrame
{
    Q_OBJECT
public:
    explicit FileDropArea(QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }

signals:
    void clicked();
    void hoverChanged(bool hovering);
    // The local paths of the dropped items, in their order; an item that is not a local file gives
    // an empty path.
    void dropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHovering(bool hovering);

    bool m_hovering = false;
};
