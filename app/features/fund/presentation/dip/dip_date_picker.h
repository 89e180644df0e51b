#pragma once

#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class QPushButton;

// Picks the next pay date of a plan among its candidate dates, one row each with its weekday. The
// current date is selected at first (the first candidate while there is none); a current date that is
// no candidate selects nothing, and "确认" without a click then keeps it.
class DipDatePicker : public OverlayDialog
{
    Q_OBJECT
public:
    // The confirmed date; none when the picker was closed otherwise or confirmed with nothing selected.
    static QCoro::Task<std::optional<qint64>> choose(QWidget *context, QList<qint64> candidates,
                                                     std::optional<qint64> current);

    DipDatePicker(QWidget *context, QList<qint64> candidates, std::optional<qint64> current);

private:
    QWidget *buildContent();
    void select(qsizetype index);

    QList<qint64> m_candidates;
    qsizetype m_selected = -1;
    QList<QPushButton *> m_rows;
};
