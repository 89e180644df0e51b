#pragma once

#include "app_simple/models/stock.h"
#include "app_simple/services/api_service.h"
#include "domain/entities/review_diary.h"
#include "shared/widgets/overlay_dialog.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

#include <optional>

class BatchesPerTurn;
class BusyButton;
class LoadStateView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

// Today's review of one account, written anew or changed: the market sentiment, a description, the
// public flag and a plan for every held stock with the buy indicators the user keeps or switches off.
// A new review starts from today's market review of the user (only what he has not touched yet); an
// edited one from itself. Saving checks the description, the sentiment and the stocks without a plan,
// sends one request per press and closes with true; a failure keeps everything in a red bar's company.
// While the held stocks are not loaded, an edit sends the review's stored plans unchanged.
class ReviewDiaryDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int maxDescription = 500;
    // The stocks' rows made in one turn of the event loop, as the table fills. A save sends every stock's
    // plan from what the rows keep and what is still to get a row, and makes no row.
    static constexpr int rowBatch = 25;

    ReviewDiaryDialog(ApiService api, qint64 accountId, std::optional<ReviewDiary> review, QWidget *context = nullptr);

    // Completes with true after a save, false when closed otherwise.
    static QCoro::Task<bool> open(QWidget *context, ApiService api, qint64 accountId,
                                  std::optional<ReviewDiary> review);

    bool isEditMode() const { return m_review.has_value(); }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    std::optional<qint64> editedId() const;
    std::optional<QString> sentiment() const { return m_sentiment; }
    bool isPublic() const { return m_public; }
    const QList<StockSuggestion> &suggestions() const { return m_suggestions; }
    const QMap<QString, QStringList> &switchedOff() const { return m_switchedOff; }
    QPlainTextEdit *descriptionBox() const { return m_description; }
    QComboBox *sentimentBox() const { return m_sentimentBox; }

    QCoro::Task<> saveReview();

private:
    QWidget *buildPanel();
    QWidget *buildHeader();
    QWidget *buildFormSection();
    QWidget *buildTableSection();
    QWidget *buildFooter();
    void showDescriptionLength(qsizetype length);
    void descriptionEdited();
    void setSentiment(std::optional<QString> sentiment);
    void rebuildTable();
    bool addRowBlock(qsizetype count);
    QWidget *makeRow(int place, QWidget *parent);
    void toggleIndicator(const QString &code, const QString &indicator);
    bool validateDescription();
    QList<StockSuggestion> suggestionsToSend() const;
    QCoro::Task<bool> confirmMissingPlans(const QList<StockSuggestion> &suggestions);
    QCoro::Task<> loadTodayMarket();
    QCoro::Task<> loadStocks();

    // The review is saved with the first; the day's market and the held stocks are read with the second,
    // which stops when the dialog closes.
    ApiService m_api;
    ApiService m_reads;
    qint64 m_accountId;
    std::optional<ReviewDiary> m_review;
    QDate m_today;

    bool m_public = true;
    std::optional<QString> m_sentiment;
    QList<Stock> m_stocks;
    QList<StockSuggestion> m_suggestions;
    QMap<QString, QStringList> m_buyIndicators;
    QMap<QString, bool> m_impulse;
    QMap<QString, QStringList> m_switchedOff;
    QHash<int, int> m_rowHeights;
    // The stocks that get a row, and how many of them have one yet.
    int m_rowsToMake = 0;
    int m_rowsMade = 0;
    bool m_loading = true;
    bool m_stocksLoaded = false;
    // Why the held stocks did not load; none while they load or after they came.
    std::optional<QString> m_stocksError;
    bool m_saving = false;
    // What the user changed himself, which today's market review then leaves alone.
    bool m_sentimentTouched = false;
    bool m_descriptionTouched = false;
    bool m_programmaticEdit = false;

    QCheckBox *m_publicBox = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_descriptionError = nullptr;
    // Says that an edit of the description was cut at its limit.
    QLabel *m_descriptionFull = nullptr;
    QComboBox *m_sentimentBox = nullptr;
    LoadStateView *m_tableState = nullptr;
    QVBoxLayout *m_table = nullptr;
    BatchesPerTurn *m_rowBatches = nullptr;
    QLabel *m_failure = nullptr;
    BusyButton *m_save = nullptr;
};
