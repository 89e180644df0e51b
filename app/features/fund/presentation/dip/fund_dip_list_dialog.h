#pragma once

#include "app_simple/services/api_service.h"
#include "features/fund/domain/fund_nav_reading.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

class LoadStateView;
class QLabel;
class WidgetWindow;

// The periodic investment plans of a fund account, all of them or those of one fund, with their
// totals; the place where plans are added, changed, paused, resumed, marked paid for a period and
// deleted. The plans are bookkeeping only (a banner says so) and the dialog gives no result: its opener
// reloads what it shows once it closes.
//
// Every change reloads the list; when loads overlap, only the answer of the newest is drawn. A plan's card
// is made only while it is in view (`WidgetWindow`; the server may list tens of thousands of plans), so
// every plan is reached.
class FundDipListDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int dialogWidth = 560;
    static constexpr int dialogHeight = 640;

    // Completes when the dialog has closed. An empty fund code lists the plans of every fund.
    static QCoro::Task<> open(QWidget *context, qint64 accountId, ApiService api, QString fundCode = {},
                              QString fundName = {});

    FundDipListDialog(QWidget *context, qint64 accountId, ApiService api, QString fundCode = {},
                      QString fundName = {});

private:
    bool isOneFund() const { return !m_fundCode.isEmpty(); }
    QWidget *buildBanner();
    QWidget *buildHeader();
    QWidget *buildOneFundHeader();
    QWidget *buildAllFundsHeader();
    QWidget *buildBody();
    QCoro::Task<> load();
    void setLoading(bool loading);
    void showHeader();
    void showPlans();
    QCoro::Task<> openActions(QJsonObject plan);
    QCoro::Task<bool> confirm(QString title, QString message);
    QCoro::Task<> runAction(QString action, QJsonObject plan);
    QCoro::Task<> editPlan(QJsonObject plan);
    QCoro::Task<> openAdd();
    void showNote(const QString &message);

    qint64 m_accountId;
    // The plans' actions go with the first, and it opens the dialogs this one opens; the fund's NAV and the
    // plans are read with the second, which stops when the dialog closes.
    ApiService m_api;
    ApiService m_reads;
    QString m_fundCode;
    QString m_fundName;
    QList<QJsonObject> m_plans;
    // m_plans is the answer of the newest load, so the totals over it are known.
    bool m_plansKnown = false;
    FundNavReading m_nav;
    quint64 m_newestLoad = 0;

    QWidget *m_banner = nullptr;
    QLabel *m_navValue = nullptr;
    QLabel *m_navChange = nullptr;
    QLabel *m_navDate = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_totalCaption = nullptr;
    LoadStateView *m_body = nullptr;
    WidgetWindow *m_cards = nullptr;
};
