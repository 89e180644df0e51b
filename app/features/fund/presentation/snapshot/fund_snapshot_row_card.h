#pragma once

#include "app_simple/models/stock_search_result.h"
#include "app_simple/services/api_service.h"
#include "features/fund/domain/fund_snapshot_rules.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QList>
#include <QPointer>

#include <optional>

class FewInFlight;
class LoadStateView;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QVBoxLayout;
class Spinner;

// One fund of the holdings snapshot: the fund (searched by code or name), the amount held and the
// holding profit, and under them the fund's NAV with the shares and the cost per share they give.
// The row searches and reads the NAV by itself, one request of each kind at a time; when a search ends
// and the text has changed meanwhile, the newest text is searched. It reads with the service it is given
// (its dialog's reads, which stop when the dialog closes), and its reads stop when it goes as well. Its
// NAV read waits its turn in the line of its dialog's cards (`navReads`, which outlives the cards).
class FundSnapshotRowCard : public QFrame
{
    Q_OBJECT
public:
    FundSnapshotRowCard(const ApiService &api, FewInFlight &navReads, qint64 accountId, QWidget *parent = nullptr);

    // The rules of the cards' looks, for the sheet of the widget that holds them.
    static QString sheet();

    void setNumber(int number);
    // A row from the snapshot saved before; an entry of the older form gets its figures once the NAV
    // is known.
    void fill(const SavedFundRow &saved);
    void fill(const RecognisedFundRow &recognised);
    void pick(const StockSearchResult &hit);

    FundSnapshotRowInput input() const;
    // The code a save found in the typed text stays with the row.
    void keepCode(const QString &code) { m_code = code; }
    QString code() const { return m_code; }
    double nav() const { return m_nav; }
    double amount() const;
    double profit() const;

signals:
    // The amount or the profit changed: the totals follow.
    void figuresChanged();
    void removeRequested();

private:
    void setFundText(const QString &text);
    void onFundTextChanged(const QString &text);
    QCoro::Task<> search();
    void showResults();
    void searchAgain();
    QListWidget *resultList();
    QCoro::Task<> fetchNav();
    void showStrip();

    ApiService m_api;
    FewInFlight &m_navReads;
    qint64 m_accountId;
    QString m_code;
    QString m_name;
    bool m_filling = false;
    bool m_searching = false;
    // The text to search next; empty when nothing waits.
    QString m_wanted;
    quint64 m_pickCount = 0;
    bool m_navLoading = false;
    double m_nav = 0;
    double m_oldQuantity = 0;
    double m_oldCost = 0;
    QList<StockSearchResult> m_results;
    // Why the newest search failed, told in place of its hits.
    std::optional<QString> m_searchFailure;

    QLabel *m_number = nullptr;
    QLineEdit *m_fund = nullptr;
    Spinner *m_searchSpinner = nullptr;
    QLabel *m_searchIcon = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_profit = nullptr;
    QVBoxLayout *m_fundLayout = nullptr;
    QListWidget *m_resultList = nullptr;
    QPointer<LoadStateView> m_failureView;
    QFrame *m_strip = nullptr;
    Spinner *m_navSpinner = nullptr;
    QLabel *m_navText = nullptr;
    QLabel *m_sharesText = nullptr;
};
