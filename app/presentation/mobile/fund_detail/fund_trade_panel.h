#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// "交易记录" under the fund detail page's tabs: the ten newest trades of the fund by trade day, of the kind
// chosen as the fund's whole trade list chooses them (FundTradeListBody::ofKind), the tabs
// "全部交易" / "进行中", the filter chips and the link "全部 >" to the whole list.
class FundTradePanel : public QWidget
{
    Q_OBJECT
public:
    explicit FundTradePanel(QWidget *parent = nullptr);

    void setTrades(QList<QJsonObject> trades);
    void selectTab(int tab);
    void selectFilter(int filter);

    static QString typeLabel(qint64 tradeType);
    // "12.35元" for a cash dividend, else "1000.00份".
    static QString figure(const QJsonObject &trade);

    QStringList shownTexts() const;

signals:
    void allRequested();

private:
    QWidget *buildTitle();
    QWidget *buildTabs();
    QWidget *buildChips();
    void refresh();
    QWidget *tradeRow(const QJsonObject &trade) const;

    QList<QJsonObject> m_trades;
    int m_tab = 0;
    int m_filter = 0;
    QList<QPushButton *> m_tabs;
    QList<QPushButton *> m_chips;
    QStackedWidget *m_body;
    QLabel *m_empty;
    QVBoxLayout *m_rows;
};
