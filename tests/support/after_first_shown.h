#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

// What a user sees of a list that fills over turns of the event loop while it still fills: `look` runs
// once, at the turn after the one in which the first widget named `objectName` was shown. A list made
// whole in one turn is whole by then; one made a batch per turn has only its first batch.
class AfterFirstShown : public QObject
{
public:
    AfterFirstShown(QString objectName, std::function<void()> look)
        : m_objectName(std::move(objectName)),
          m_look(std::move(look))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    ~AfterFirstShown() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool looked() const { return m_looked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Show || watched->objectName() != m_objectName)
            return false;
        m_seen = true;
        QTimer::singleShot(0, this, [this] {
            m_look();
            m_looked = true;
        });
        return false;
    }

private:
    QString m_objectName;
    std::function<void()> m_look;
    bool m_seen = false;
    bool m_looked = false;
};
