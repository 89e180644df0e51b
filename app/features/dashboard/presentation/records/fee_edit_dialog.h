#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// Asks for the corrected total fee of one trade, in yuan. "确定" closes only on a finite number of 0 or
// more; anything else leaves the dialog open with what was typed.
class FeeEditDialog
{
public:
    // `totalFee` in thousandths fills the field. None when the user cancelled.
    static QCoro::Task<std::optional<double>> ask(QWidget *context, QString stockName, qint64 totalFee);

    // The fee the text stands for, or none when it is not acceptable.
    static std::optional<double> read(const QString &text);
};
