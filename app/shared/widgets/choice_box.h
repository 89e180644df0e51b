#pragma once

#include <QComboBox>

// A drop-down list, as every screen of the application makes one.
//
// Under a style sheet, Qt keeps style data for a combo box's popup that it never forgets: the popup does
// not take part in style sheets, so Qt does not watch for its end. A popup with a style sheet of its own
// takes part, and its data goes with it. Without this, every screen with a drop-down list would leave
// about 1 kB behind each time it closed.
//
// The popup is not made with the box: Qt makes it when it is first shown, when its list is asked for,
// or when the box's style changes (a box put into a page with a style sheet). A box made inside such a
// page, with its parent given, makes none until the user opens it; a row of many lists stays cheap.
class ChoiceBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ChoiceBox(QWidget *parent = nullptr);

    // "00" to the two-digit form of count - 1, with `current` chosen: hours and minutes.
    static ChoiceBox *twoDigits(int count, int current, const QString &objectName);

    // For a box of names the server or the user gave (folders, accounts, holdings): it takes the width its
    // layout gives, at least `characters` wide, and cuts a longer name. Measured by its longest name, as a
    // box is by default, one long pasted name widened its page or dialog past the window, and measuring
    // hundreds of names held the window at each show.
    void fitNamesOfAnyLength(int characters);
    // For a box that may hold many entries: past maxVisibleItems() entries, its list opens as a
    // SearchListPopup with a search (`placeholder`), in place of the drop-down, which Qt makes as tall as
    // its entries and measures entry by entry when it opens. A choice there is the box's, as if made in its
    // own list (activated).
    void searchWhenLong(const QString &placeholder);

    void showPopup() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void takePopupIntoStyleSheets();
    void openSearch();

    QString m_searchPlaceholder;
};
