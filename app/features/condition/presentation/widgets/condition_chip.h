#pragma once

#include <QPushButton>

// A condition's name in the chip row of the condition list: filled in the accent colour with white
// text when selected, white with a grey border otherwise.
class ConditionChip : public QPushButton
{
    Q_OBJECT
public:
    ConditionChip(const QString &name, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }

private:
    bool m_selected;
};
