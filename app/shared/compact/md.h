#pragma once

#include "shared/compact/box_shadow.h"

#include <QList>
#include <QString>

// Number formats and the card shadow shared by the compact pages.
//
//     label->setText(MD::signedMoney(position.floatingProfitLoss));   // "+1,234.500"
//     rate->setText(MD::signedPct(position.floatingProfitLossRate));  // "-1.00%"
class MD
{
public:
    // "+" before a value above 0, then the value grouped by thousands with exactly three decimals;
    // a negative value keeps its minus sign.
    static QString signedMoney(double value);
    // "+" before a value above 0, then the value with two decimals and "%".
    static QString signedPct(double value);
    // The compact cards' shadow; a fresh list on every call.
    static QList<BoxShadow> shadow();
};
