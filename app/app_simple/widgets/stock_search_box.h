#pragma once

#include "app_simple/models/stock_search_result.h"
#include "app_simple/services/api_service.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class LoadStateView;
class QCompleter;
class QLineEdit;
class QStandardItemModel;
class Spinner;

// A text box that searches the server's stocks (or funds) by code or name as the user types and
// offers the hits in a list under it. It only reports the hit the user chose; what the box shows
// afterwards is its owner's.
//
// Searches run one at a time. Text typed while one runs is searched as soon as it ends (only the
// newest such text), and an answer is shown only while the text it was asked for is still the text
// in the box, so the hits always belong to what the user stopped typing at. A failed search of typed
// text says why under the box, with "重试", until the text changes or the next answer comes. It searches
// with the service it is given (its dialog's reads, stopped when the dialog closes), and a search under
// way stops when the box goes.
class StockSearchBox : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        bool isFund = false;
        int minimumLength = 2;
        QString placeholder;
        int fieldHeight = 34;
        // The list of hits: its width (the box's own when 0) and its greatest height.
        int listWidth = 0;
        int listMaxHeight = 380;
        // Enter takes the first hit unless the arrow keys chose another.
        bool enterTakesFirstHit = false;
        bool clearButton = true;
    };

    StockSearchBox(const ApiService &api, qint64 accountId, Options options, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QString text() const;

    // Shows `text` without searching for it (a label written after a choice, or a preset stock).
    void showText(const QString &text);
    // Replaces the text; searched like typed text, but the list does not pop up for it.
    void setSearchText(const QString &text);
    void hideHits();

signals:
    void hitChosen(const StockSearchResult &hit);

private:
    void onTextChanged(const QString &text);
    QCoro::Task<> search(QString text);
    void setHits(QList<StockSearchResult> hits);
    void showFailure(const QString &message);
    void dropFailure();
    // The 重试 of a failed search: the text in the box, searched again.
    void searchAgain();
    void showHits();
    void setSearching(bool searching);
    QCompleter *completer();

    ApiService m_api;
    qint64 m_accountId;
    Options m_options;
    QLineEdit *m_edit;
    Spinner *m_spinner;
    QPointer<LoadStateView> m_failure;
    QCompleter *m_completer = nullptr;
    QStandardItemModel *m_model;
    QList<StockSearchResult> m_hits;
    bool m_searching = false;
    std::optional<QString> m_waitingText;
    bool m_typedByUser = false;
};
