#pragma once

#include <QComboBox>

// A drop-down list, as every screen of the application makes one.
//
// Under a style sheet, Qt keeps style data for a combo box's popup that it never forgets: the popup does
// not take part in style sheets, so Qt does not watch for its end. A popup with a style sheet of its own
// takes part, and its data goes with it. Without this, every screen with a drop-down list would leave
// about 1 kB behind each time it closed.
class ChoiceBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ChoiceBox(QWidget *parent = nullptr);

    // "00" to the two-digit form of count - 1, with `current` chosen: hours and minutes.
    static ChoiceBox *twoDigits(int count, int current, const QString &objectName);
};
