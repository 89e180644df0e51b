#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class ComputedListModel;
class LoadStateView;
class QButtonGroup;
class QLabel;

// The trades of an off-exchange fund account: subscriptions, redemptions and dividends, newest first,
// under two tabs and five chips, their rows painted by a list view, the ones in view only. It reads the
// account's whole trade list, page by page (ApiService::getAllTradeRecords), when it starts and on every
// reload; a failed reading says so in the list's place, with "重试".
class AdjustmentFundView : public QWidget
{
    Q_OBJECT
public:
    explicit AdjustmentFundView(qint64 accountId, QWidget *parent = nullptr);

    void reload();
    bool isLoading() const { return m_loading; }
    // Every record read, as the server sent them.
    const QList<QJsonObject> &records() const { return m_records; }
    // The records of the selected tab and chip, newest first.
    QList<QJsonObject> filtered() const;

    // What the row shows at its right: the amount in yuan for a cash dividend, the shares otherwise.
    static QString figure(const QJsonObject &record);

private:
    QWidget *buildTabs();
    QWidget *buildChips();
    QCoro::Task<> loadFundRecords();
    void selectTab(int tab);
    void selectChip(int chip);
    void refreshBody();
    // What a row shows of a record, by the row delegate's roles.
    static QVariant rowData(const QJsonObject &record, int role);

    qint64 m_accountId;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    quint64 m_generation = 0;
    QList<QJsonObject> m_records;
    int m_tab = 0;
    int m_chip = 0;
    QList<QLabel *> m_tabs;
    QButtonGroup *m_chipGroup;
    LoadStateView *m_body;
    QLabel *m_emptyText;
    ComputedListModel *m_rows;
};
