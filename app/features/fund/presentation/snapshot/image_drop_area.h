#pragma once

#include <QPushButton>
#include <QUrl>

class QLabel;

// The place a screenshot is clicked to pick or dropped on. While a file hovers over it, it turns blue
// and asks the user to let go.
class ImageDropArea : public QPushButton
{
    Q_OBJECT
public:
    explicit ImageDropArea(QWidget *parent = nullptr);

    bool isDragOver() const { return m_dragOver; }

signals:
    void filesDropped(const QList<QUrl> &urls);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setDragOver(bool over);

    bool m_dragOver = false;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
};
