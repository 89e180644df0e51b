#pragma once

#include "app_simple/models/stock_search_result.h"
#include "app_simple/services/api_service.h"

#include <QWidget>

class QLineEdit;
class StockSearchBox;
struct SnapshotRow;

// One row of the position snapshot dialog: the stock search, the quantity, the cost price and a
// delete button. It reports what the user does; the dialog keeps the row and shows it again.
class SnapshotRowEditor : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minimumSearchLength = 3;

    SnapshotRowEditor(ApiService api, qint64 accountId, QWidget *parent = nullptr);

    // The rules of the rows' looks, for the sheet of the widget that holds them: a sheet of each row's
    // own made Qt build and match a style-sheet style per row.
    static QString sheet();

    // The stock field shows the row's display text again (unless the user is typing in it), so that
    // text typed into it counts only through a chosen hit; the other fields change only when they differ.
    void display(const SnapshotRow &row);

signals:
    void stockChosen(const StockSearchResult &hit);
    void quantityEdited(const QString &text);
    void costEdited(const QString &text);
    void removeClicked();

private:
    StockSearchBox *m_stock;
    QLineEdit *m_quantity;
    QLineEdit *m_cost;
    // Text typed into the stock field since it last showed the row.
    bool m_typing = false;
};
