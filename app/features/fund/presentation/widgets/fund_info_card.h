#pragma once

#include <QWidget>

class FundTradeRules;
class QLabel;
class Spinner;

// The "基金信息" card: the fund's name and code, and the NAV that applies with the day it is for.
class FundInfoCard : public QWidget
{
    Q_OBJECT
public:
    explicit FundInfoCard(QWidget *parent = nullptr);

    void present(const FundTradeRules &rules, bool navLoading);

    // "确认净值（03-05）: " for a NAV the server dated, else "最新净值: ".
    static QString navLabel(const FundTradeRules &rules);
    // The NAV in yuan by the dialog's number format, or "--".
    static QString navValue(const FundTradeRules &rules);

private:
    QLabel *m_name;
    QLabel *m_code;
    QLabel *m_navLabel;
    QLabel *m_navValue;
    Spinner *m_spinner;
};
