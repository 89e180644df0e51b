#pragma once

#include <QFrame>
#include <QString>

class QTimer;

// One choice of the import menu: a title with a badge and a line under it. A locked choice is greyed
// with a lock, takes no clicks and, after the pointer rested on it for a moment, says why.
class ImportMenuEntry : public QFrame
{
    Q_OBJECT
public:
    static constexpr int tooltipDelayMs = 300;

    struct Look
    {
        QString title;
        QString badge;
        QString line;
        bool badgeDone = false;
        bool locked = false;
        QString lockedTip;
    };

    explicit ImportMenuEntry(const Look &look, QWidget *parent = nullptr);

    bool isLocked() const { return m_look.locked; }

signals:
    void chosen();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showLockedTip();

    Look m_look;
    QTimer *m_tipTimer = nullptr;
};
