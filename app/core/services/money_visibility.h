#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

// The amount-hiding switch ("hide_money"): when on, screens show "••••" instead of amounts.
class MoneyVisibility : public QObject
{
    Q_OBJECT
public:
    static MoneyVisibility &instance();

    QCoro::Task<> load();
    bool hidden() const { return m_hidden; }

signals:
    void changed();

private:
    MoneyVisibility() = default;
    bool m_hidden = false;
};
