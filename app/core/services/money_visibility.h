#pragma once

#include "core/utils/observable_value.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The amount-hiding switch ("hide_money"): while on, screens show "••••" instead of amounts.
// It survives restarts through the preferences.
class MoneyVisibility : public QObject
{
    Q_OBJECT
public:
    static MoneyVisibility &instance();

    // Reads the stored switch (off when never set); runs once at start after the storage opened.
    QCoro::Task<> load();
    // Flips the switch: listeners hear of it at once, the preference is written afterwards.
    QCoro::Task<> toggle();

    bool hidden() const { return m_notifier.value(); }
    ObservableValue<bool> &notifier() { return m_notifier; }

private:
    MoneyVisibility() = default;

    ObservableValue<bool> m_notifier{false};
};
