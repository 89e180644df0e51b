#pragma once

#include "app_simple/models/stock_search_result.h"
#include "app_simple/services/api_service.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class LoadStateView;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class Spinner;

// Finds an off-exchange fund by code or name and hands back the hit the user clicks. The search
// starts by itself from two typed characters. One search runs at a time; when it ends and the text
// has changed meanwhile, the newest text is searched, so the hits shown always belong to the text
// in the field. A failed search shows its failure, with 重试, in place of the hits.
class FundPickDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int dialogWidth = 480;
    static constexpr int dialogHeight = 560;

    // None when the dialog was closed without a click on a hit.
    static QCoro::Task<std::optional<StockSearchResult>> choose(QWidget *context, ApiService api, qint64 accountId);

    FundPickDialog(QWidget *context, ApiService api, qint64 accountId);

private:
    QWidget *buildSearchField();
    QWidget *buildHitRow(const StockSearchResult &hit, int index);
    void onTextChanged(const QString &text);
    QCoro::Task<> search(QString text);
    // The 重试 of a failed search: the text in the field, searched again.
    void searchAgain();
    void setSearching(bool searching);
    void showHits();

    // Stopped when the dialog closes: it only searches.
    ApiService m_api;
    qint64 m_accountId;
    QLineEdit *m_field = nullptr;
    Spinner *m_spinner = nullptr;
    LoadStateView *m_area = nullptr;
    QLabel *m_emptyText = nullptr;
    QVBoxLayout *m_hitLayout = nullptr;
    QList<StockSearchResult> m_hits;
    bool m_searching = false;
    bool m_searched = false;
};
