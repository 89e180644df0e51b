#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

// Shows the tooltip of what lies under the pointer on a surface once the pointer has rested there for a
// moment (300 ms unless told otherwise), instead of the platform's longer wait.
class PositionToolTips : public QObject
{
    Q_OBJECT
public:
    using TipAt = std::function<QString(QPoint position)>;

    static constexpr std::chrono::milliseconds defaultDelay{300};

    PositionToolTips(QWidget *surface, TipAt tipAt, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerMoved(QPoint position);
    void show();
    void hide();

    QPointer<QWidget> m_surface;
    TipAt m_tipAt;
    QTimer m_delay;
    QPoint m_position;
    QString m_pending;
    QString m_shown;
};
