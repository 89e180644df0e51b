#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;

// The head of a fund's plans: its name and bare code on one line, then its latest NAV, the day's change
// and the NAV's date, which the dialogs fill in once the NAV arrives.
class FundNavLines
{
public:
    struct Labels
    {
        QLabel *navValue = nullptr;
        QLabel *navChange = nullptr;
        QLabel *navDate = nullptr;
    };

    static Labels addTo(QVBoxLayout *layout, const QString &fundName, const QString &bareCode);
};
