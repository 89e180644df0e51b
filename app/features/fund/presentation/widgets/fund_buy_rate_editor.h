#pragma once

#include "core/utils/exact_fraction.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The "修改买入费率" dialog: the subscription rate of this one trade, typed in percent with at most four
// decimals. Only its own buttons close it, and only once. The rate is kept as typed: "确定" on text that
// is no such rate says so under the field and changes nothing, and the message goes with the next edit.
class FundBuyRateEditor
{
public:
    struct Outcome
    {
        bool restoreDefault = false;
        ExactFraction percent; // the typed rate when not restoring
    };

    // Completes with none for "取消". `overridden` offers "恢复默认" and names the default rate.
    static QCoro::Task<std::optional<Outcome>> edit(QWidget *context, ExactFraction effectivePercent,
                                                    ExactFraction defaultPercent, bool overridden);

    // The grey note under the field.
    static QString note(const ExactFraction &defaultPercent, bool overridden);
};
