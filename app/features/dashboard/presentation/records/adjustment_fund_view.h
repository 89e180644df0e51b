#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class FundTradeListBody;
class QButtonGroup;
class QLabel;

// The trades of an off-exchange fund account: subscriptions, redemptions and dividends, newest first,
// under two tabs and five chips, their rows painted by a list view, the ones in view only. It reads the
// account's whole trade list, page by page (FundTradeListBody), when it starts and on every reload; a failed
// reading says so in the list's place, with "重试".
class AdjustmentFundView : public QWidget
{
    Q_OBJECT
public:
    explicit AdjustmentFundView(qint64 accountId, QWidget *parent = nullptr);

    void reload();
    bool isLoading() const;
    // Every record read, as the server sent them.
    const QList<QJsonObject> &records() const;
    // The records of the selected chip, newest first.
    QList<QJsonObject> filtered() const;

    // What the row shows at its right: the amount in yuan for a cash dividend, the shares otherwise.
    static QString figure(const QJsonObject &record);

private:
    QWidget *buildTabs();
    QWidget *buildChips();
    void selectTab(int tab);
    void selectChip(int chip);
    // What a row shows of a record, by the row delegate's roles.
    static QVariant rowData(const QJsonObject &record, int role);

    QList<QLabel *> m_tabs;
    QButtonGroup *m_chipGroup;
    FundTradeListBody *m_body;
};
