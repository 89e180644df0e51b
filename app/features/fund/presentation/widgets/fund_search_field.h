#pragma once

#include "app_simple/models/stock_search_result.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class LoadStateView;
class QPushButton;
class Spinner;

// The fund choice of a subscription: a search field with its hit list while no fund is chosen, else a
// blue box naming the chosen fund that brings the empty search back when clicked ("重新选择").
class FundSearchField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int hitListHeight = 240;

    explicit FundSearchField(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    void present(const std::optional<StockSearchResult> &chosen, bool searching);
    // The hits under the field, listed while no fund is chosen.
    void setHits(const QList<StockSearchResult> &hits);
    // Why the search failed, with "重试", in place of the hits until the next hits.
    void showFailure(const QString &message);

signals:
    void searchTextChanged(const QString &text);
    void hitChosen(const StockSearchResult &hit);
    void reselectRequested();
    void retryRequested();

private:
    QWidget *buildSearchPane();
    QPushButton *buildChosenBox();

    QWidget *m_searchPane = nullptr;
    QLineEdit *m_edit = nullptr;
    Spinner *m_spinner = nullptr;
    QListWidget *m_hitList = nullptr;
    QPointer<LoadStateView> m_failure;
    QPushButton *m_chosenBox = nullptr;
    QLabel *m_chosenText = nullptr;
    QList<StockSearchResult> m_hits;
};
