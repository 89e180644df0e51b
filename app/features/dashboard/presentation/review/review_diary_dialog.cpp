/*
 * Lets the user write or change the day's review: a form with the public box, the remark and the
 * sentiment beside a table with one plan per held stock. The constructor builds the widgets, fills
 * in the stored review and starts the loads, which go on as coroutines while the dialog is in use.
 * The members, not the rows, hold the plans: rows write each edit back to m_suggestions or
 * m_switchedOff, so saveReview can send stocks that have no row. After each wait the coroutines
 * check that the dialog still exists before touching it.
 */
#include "features/dashboard/presentation/review/review_diary_dialog.h"

#include "shared/theme/app_theme.h"
#include "core/utils/batches_per_turn.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "data/models/json_reader.h"
#include "features/dashboard/presentation/review/review_choices.h"
#include "features/dashboard/presentation/review/review_icons.h"
#include "features/dashboard/presentation/review/review_stock_row.h"
#include "app_simple/models/review_marks.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/character_limit.h"
#include "shared/widgets/check_mark_box.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/remark_counter.h"
#include "core/utils/peer_text.h"
#include "core/utils/whole_characters.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/text_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 600;
constexpr int kFormWidth = 320;
// The stocks without a plan that the question before a save names; the rest it counts.
constexpr qsizetype kMostNamed = 10;

QLabel *messageLabel(const QString &text)
{
    QLabel *label = TextLabel::create(text, AppTheme::TextStyle::Body);
    label->setObjectName(QStringLiteral("reviewAlertText"));
    label->setWordWrap(true);
    return label;
}

// A stored note as a stock's row keeps it: within the remark limit, cut between whole characters.
QString noteWithinRemarkLimit(const QString &note)
{
    if (RemarkCounter::length(note) <= RemarkCounter::maxLength)
        return note;
    // The cut point is asked for rather than taken as the limit itself, since first() counts
    // UTF-16 units and could split a character that takes two of them.
    return note.first(WholeCharacters::endOf(note, RemarkCounter::maxLength));
}

QLabel *columnHead(const QString &text, int width)
{
    QLabel *head = TextLabel::coloured(text, AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    head->setFixedWidth(width);
    return head;
}

} // namespace

// The reads client is made from the member m_api, as the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so m_api has to be declared before
// m_reads.
ReviewDiaryDialog::ReviewDiaryDialog(ApiService api, qint64 accountId, std::optional<ReviewDiary> review,
                                     QWidget *context)
    : OverlayDialog(context, {.maxWidth = kWidth, .maxHeight = kHeight, .fill = true}),
      m_api(std::move(api)),
      m_reads(m_api.stoppedBy(DialogStop::of(*this))),
      m_accountId(accountId),
      m_review(std::move(review)),
      m_today(Clock::today())
{
    setObjectName(QStringLiteral("ReviewDiaryDialog"));
    // Read before the panel is built, because buildFormSection sets the public box from m_public.
    if (m_review) {
        m_public = m_review->isPublic;
        if (!m_review->marketSentiment.isEmpty())
            m_sentiment = m_review->marketSentiment;
    }
    // Everything below uses widgets that buildPanel creates: the remark box, the sentiment box and
    // the table.
    setPanel(buildPanel());
    if (m_review) {
        // setPlainText emits textChanged before it returns, so the flag has to be up around the
        // call; otherwise descriptionEdited would take the stored remark for the user's typing.
        m_programmaticEdit = true;
        m_description->setPlainText(m_review->reviewRemark);
        m_programmaticEdit = false;
    }
    setSentiment(m_sentiment);
    rebuildTable();
    // Only a new review is prefilled from the day's market; an edited one keeps the sentiment and
    // remark it was stored with.
    if (!m_review)
        loadTodayMarket();
    loadStocks();
}

// Tells whether a review was saved: saveReview closes the dialog with true once the server has
// accepted it, while the cross and "取消" pass no result. The arguments are taken by value, so they
// stay valid in the coroutine however long the dialog is open.
QCoro::Task<bool> ReviewDiaryDialog::open(QWidget *context, ApiService api, qint64 accountId,
                                          std::optional<ReviewDiary> review)
{
    auto *dialog = new ReviewDiaryDialog(std::move(api), accountId, std::move(review), context);
    const QVariant result = co_await dialog->showForResult();
    co_return result.toBool();
}

std::optional<qint64> ReviewDiaryDialog::editedId() const
{
    return m_review ? std::optional<qint64>(m_review->id) : std::nullopt;
}

QWidget *ReviewDiaryDialog::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("reviewDialogPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#reviewDialogPanel { background: %1; border-radius: 12px; }")
                             .arg(AppTheme::surface().name()));
    m_failure = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::errorRed());
    m_failure->setObjectName(QStringLiteral("saveFailure"));
    m_failure->setWordWrap(true);
    m_failure->setStyleSheet(QStringLiteral("#saveFailure { background: %1; border-radius: 4px; padding: 6px 10px; }")
                                 .arg(AppTheme::errorBackground().name()));
    // Takes no room until a save fails. It sits outside the form and the table, so the message
    // spans both, just above the buttons.
    m_failure->hide();

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(buildFormSection());
    body->addWidget(Divider::vertical());
    body->addWidget(buildTableSection(), 1);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(buildHeader());
    layout->addWidget(Divider::horizontal());
    layout->addLayout(body, 1);
    layout->addWidget(m_failure);
    layout->addWidget(buildFooter());
    return panel;
}

QWidget *ReviewDiaryDialog::buildHeader()
{
    // The day is read once, when the dialog is made, and saveReview stores the review under the
    // same one, so a dialog left open past midnight still saves for the day in its title. Month 3
    // and day 5 give "3.5复盘日记", without leading zeros.
    const QString titleText = QStringLiteral("%1.%2复盘日记").arg(m_today.month()).arg(m_today.day());
    QLabel *title = TextLabel::create(titleText, AppTheme::TextStyle::Title);
    title->setObjectName(QStringLiteral("reviewDialogTitle"));
    QLabel *subtitle = TextLabel::coloured(isEditMode() ? QStringLiteral("修改今日复盘日记")
                                                        : QStringLiteral("新增今日复盘日记"),
                                           AppTheme::TextStyle::Caption, AppTheme::inactive());
    subtitle->setObjectName(QStringLiteral("reviewDialogSubtitle"));
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeReviewButton"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setText(QStringLiteral("✕"));
    connect(close, &QToolButton::clicked, this, [this] { pop(); });

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(texts);
    layout->addStretch();
    layout->addWidget(close, 0, Qt::AlignTop);
    return header;
}

QWidget *ReviewDiaryDialog::buildFormSection()
{
    m_publicBox = new CheckMarkBox(QStringLiteral("公开"));
    m_publicBox->setObjectName(QStringLiteral("publicBox"));
    m_publicBox->setChecked(m_public);
    connect(m_publicBox, &QCheckBox::toggled, this, [this](bool on) { m_public = on; });

    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("descriptionBox"));
    m_description->setPlaceholderText(QStringLiteral("请输入今日复盘描述..."));
    m_description->setFixedHeight(170);
    // Only the starting text: showDescriptionLength writes the limit from maxDescription, so the
    // figure here has to agree with that constant.
    m_counter = TextLabel::coloured(QStringLiteral("0/500"), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    m_counter->setObjectName(QStringLiteral("descriptionCounter"));
    m_descriptionError = TextLabel::coloured(QStringLiteral("请输入复盘描述"), AppTheme::TextStyle::Caption,
                                             AppTheme::errorRed());
    m_descriptionError->setObjectName(QStringLiteral("descriptionError"));
    m_descriptionError->hide();
    m_descriptionFull = TextLabel::coloured(QStringLiteral("已达字数上限"), AppTheme::TextStyle::Caption,
                                            AppTheme::errorRed());
    m_descriptionFull->setObjectName(QStringLiteral("descriptionLimitReached"));
    m_descriptionFull->hide();
    // The limit object reports through two signals: lengthChanged moves the counter, and refused
    // shows the notice that the text is full. Both labels exist by now, as the connections need
    // them.
    CharacterLimit *limit = CharacterLimit::keep(m_description, maxDescription);
    connect(limit, &CharacterLimit::lengthChanged, this, &ReviewDiaryDialog::showDescriptionLength);
    connect(limit, &CharacterLimit::refused, m_descriptionFull, &QWidget::show);
    connect(m_description, &QPlainTextEdit::textChanged, this, &ReviewDiaryDialog::descriptionEdited);

    m_sentimentBox = new ChoiceBox;
    m_sentimentBox->setObjectName(QStringLiteral("sentimentBox"));
    m_sentimentBox->setPlaceholderText(QStringLiteral("请选择"));
    m_sentimentBox->setMinimumHeight(34);
    for (const QString &label : ReviewChoices::sentiments()) {
        m_sentimentBox->addItem(label);
        m_sentimentBox->setItemData(m_sentimentBox->count() - 1, ReviewChoices::sentimentColour(label),
                                    Qt::ForegroundRole);
    }
    // `activated` comes only from a choice by the user, not from setCurrentIndex. So it can mark
    // the sentiment as touched, and setSentiment can move the box without calling itself again.
    connect(m_sentimentBox, &QComboBox::activated, this, [this](int index) {
        m_sentimentTouched = true;
        setSentiment(m_sentimentBox->itemText(index));
    });

    auto *counterRow = new QHBoxLayout;
    counterRow->addWidget(m_descriptionError);
    counterRow->addStretch();
    counterRow->addWidget(m_descriptionFull);
    counterRow->addWidget(m_counter);

    auto *section = new QWidget;
    section->setFixedWidth(kFormWidth);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 16, 0);
    layout->setSpacing(8);
    layout->addWidget(m_publicBox);
    layout->addWidget(TextLabel::create(QStringLiteral("复盘描述"), AppTheme::TextStyle::Body));
    layout->addWidget(m_description);
    layout->addLayout(counterRow);
    layout->addWidget(TextLabel::create(QStringLiteral("交易情绪"), AppTheme::TextStyle::Body));
    layout->addWidget(m_sentimentBox);
    layout->addStretch();
    return section;
}

void ReviewDiaryDialog::showDescriptionLength(qsizetype length)
{
    m_counter->setText(QStringLiteral("%1/%2").arg(length).arg(maxDescription));
    // The notice stays while the text stands at the limit and goes with the first character
    // removed.
    if (length < maxDescription)
        m_descriptionFull->hide();
}

void ReviewDiaryDialog::descriptionEdited()
{
    // Records typing by the user, so that loadTodayMarket, whose answer may come later, does not
    // overwrite it.
    if (!m_programmaticEdit)
        m_descriptionTouched = true;
    // The error goes as soon as there is real text; it comes back only when validateDescription
    // finds the box empty at a save.
    if (!m_description->toPlainText().trimmed().isEmpty())
        m_descriptionError->hide();
}

void ReviewDiaryDialog::setSentiment(std::optional<QString> sentiment)
{
    m_sentiment = std::move(sentiment);
    // Both no sentiment and a text outside the list give -1, which leaves the box without a
    // selection. They still differ in m_sentiment, which keeps an unlisted text, so that saving
    // sends it back unchanged.
    const int index = m_sentiment ? int(ReviewChoices::sentiments().indexOf(*m_sentiment)) : -1;
    m_sentimentBox->setCurrentIndex(index);
    // A stored sentiment outside the five labels is still the review's and is shown as it is.
    if (index < 0 && m_sentiment)
        m_sentimentBox->setPlaceholderText(*m_sentiment);
    const QColor colour = ReviewChoices::sentimentColour(m_sentiment.value_or(QString()));
    m_sentimentBox->setStyleSheet(QStringLiteral("#sentimentBox { color: %1; }").arg(colour.name()));
}

QWidget *ReviewDiaryDialog::buildTableSection()
{
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("stockTableRows"));
    m_table = new QVBoxLayout(rows);
    m_table->setContentsMargins(0, 0, 0, 0);
    m_table->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(rows);
    // "没有持仓股票" only when the server said so: a load that failed says why and loads again on "重试".
    QLabel *none = TextLabel::coloured(QStringLiteral("没有持仓股票"), AppTheme::TextStyle::Body,
                                       AppTheme::secondaryText());
    none->setObjectName(QStringLiteral("noStocks"));
    m_tableState = new LoadStateView(scroll);
    m_tableState->setObjectName(QStringLiteral("stockTable"));
    m_tableState->setEmptyView(LoadStateView::centred(none));
    m_tableState->setRetry(QStringLiteral("重试"), [this] { loadStocks(); });
    // The batches call addRowBlock until it returns false. Both the batch size and the rows made
    // so far matter to the result, so rows are made nowhere else.
    m_rowBatches = new BatchesPerTurn(rowBatch, [this](qsizetype count) { return addRowBlock(count); }, this);
    // A closed dialog makes no more rows while it waits to be deleted.
    connect(this, &QDialog::finished, m_rowBatches, &BatchesPerTurn::stop);

    auto *heads = new QHBoxLayout;
    heads->setContentsMargins(8, 0, 8, 0);
    heads->setSpacing(12);
    heads->addWidget(columnHead(QStringLiteral("个股名称"), 100));
    heads->addWidget(columnHead(QStringLiteral("指标满足"), 240));
    heads->addWidget(columnHead(QStringLiteral("追加描述"), 180));
    heads->addWidget(columnHead(QStringLiteral("操作建议"), 130));
    heads->addStretch();

    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(16, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(TextLabel::create(QStringLiteral("当前持仓股票"), AppTheme::TextStyle::Subtitle));
    layout->addLayout(heads);
    layout->addWidget(Divider::horizontal());
    layout->addWidget(m_tableState, 1);
    return section;
}

void ReviewDiaryDialog::rebuildTable()
{
    // First of all, since a batch still due would put rows of the old table into the emptied
    // layout.
    m_rowBatches->stop();
    // takeAt hands over the layout item, and deleting the item does not delete its widget, so the
    // two go separately. The widgets wait for the event loop; the stretch at the end has none.
    while (QLayoutItem *item = m_table->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The order of the tests matters: m_stocks is also empty before the first answer and after a
    // failed first load, and neither may be shown as an account without holdings.
    if (m_loading) {
        m_tableState->showLoading();
        return;
    }
    if (m_stocksError) {
        m_tableState->showError(*m_stocksError);
        return;
    }
    if (m_stocks.isEmpty()) {
        m_tableState->showEmpty();
        return;
    }
    QWidget *rows = m_table->parentWidget();
    // Set again only when the theme's colours changed: a new sheet restyles every row still there.
    const QString sheet = ReviewStockRow::tableStyleSheet();
    if (rows->styleSheet() != sheet)
        rows->setStyleSheet(sheet);
    // Rows for the first stocks only: each row is a form of its own (a note box, a plan list, switchable
    // tags), and made as the user scrolls, the tens of thousands of stocks a reply may hold held the window
    // for seconds at each step and when the dialog closed. The others keep their plans and are saved.
    m_rowsToMake = int(std::min(m_suggestions.size(), LeftOutNote::maxItems));
    m_rowsMade = 0;
    // addRowBlock inserts before the last item, so the stretch has to be there, and the two
    // counters set, before the batches start.
    m_table->addStretch();
    m_rowBatches->start();
    m_tableState->showContent();
}

// The next `count` rows, in a block of their own that is filled before it is shown, so that the batch is
// laid out once and the rows above it are left alone: two hundred rows made, polished and laid out in one
// turn held the window for more than a third of a second. The rest come a batch per turn, in order, and
// the line naming the stocks left out comes under the last. Whether any row is left to make.
bool ReviewDiaryDialog::addRowBlock(qsizetype count)
{
    QWidget *rows = m_table->parentWidget();
    auto *block = new QWidget(rows);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The last batch is cut to what is left: with 45 rows to make in batches of 20, the blocks end
    // at 20, 40 and 45.
    const int end = int(std::min<qsizetype>(m_rowsMade + count, m_rowsToMake));
    for (int place = m_rowsMade; place < end; ++place) {
        // The line goes above every row but the table's first. `place` counts through the whole
        // table, so the first row of a later block gets its line too and the joins between blocks
        // do not show.
        if (place > 0)
            layout->addWidget(Divider::horizontal(block));
        layout->addWidget(makeRow(place, block));
    }
    m_rowsMade = end;
    // Before the stretch that ends the table.
    m_table->insertWidget(m_table->count() - 1, block);
    // A child added to a widget that is already visible stays hidden until it is shown; the same
    // goes for the note below.
    block->show();
    if (m_rowsMade < m_rowsToMake)
        return true;
    // The stocks past the rows keep the plans they have, as they are saved.
    if (QLabel *leftOut = LeftOutNote::create(m_suggestions.size() - m_rowsMade, QStringLiteral("只股票"))) {
        m_table->insertWidget(m_table->count() - 1, leftOut);
        leftOut->show();
    }
    return false;
}

// Makes the row for one place in m_suggestions and ties its edits back to the members. The
// connections keep the place, not a reference, so the list must hold its order and length while
// rows exist; loadStocks empties the table before it fills the list again. Switched-off indicators
// go by stock code instead, and the height of the note box by place, so that a row made again gets
// the height the user gave it.
QWidget *ReviewDiaryDialog::makeRow(int place, QWidget *parent)
{
    const StockSuggestion &suggestion = m_suggestions.at(place);
    const QString code = suggestion.stockCode;
    ReviewStockRow::Content content{suggestion.stockName,
                                    m_buyIndicators.value(code),
                                    m_impulse.value(code),
                                    m_switchedOff.value(code),
                                    suggestion.addDescription,
                                    suggestion.suggestion,
                                    m_rowHeights.value(place, ReviewStockRow::minRemarkHeight)};
    auto *row = new ReviewStockRow(content, parent);
    connect(row, &ReviewStockRow::indicatorToggled, this,
            [this, code](const QString &indicator) { toggleIndicator(code, indicator); });
    connect(row, &ReviewStockRow::descriptionEdited, this,
            [this, place](const QString &text) { m_suggestions[place].addDescription = text; });
    connect(row, &ReviewStockRow::suggestionChosen, this,
            [this, place](const QString &label) { m_suggestions[place].suggestion = label; });
    connect(row, &ReviewStockRow::remarkHeightChanged, this,
            [this, place](int height) { m_rowHeights.insert(place, height); });
    return row;
}

void ReviewDiaryDialog::toggleIndicator(const QString &code, const QString &indicator)
{
    // The subscript makes an empty list for a code seen for the first time. Switching the same
    // indicator twice restores the earlier state: with A and B off, a toggle of A leaves just B.
    // suggestionsToSend later copies the list into the plan.
    QStringList &off = m_switchedOff[code];
    if (off.contains(indicator))
        off.removeAll(indicator);
    else
        off.append(indicator);
}

QWidget *ReviewDiaryDialog::buildFooter()
{
    auto *cancel = new PlatformButton(QStringLiteral("取消"), [this] { pop(); });
    cancel->setObjectName(QStringLiteral("cancelReviewButton"));
    m_save = new BusyButton(isEditMode() ? QStringLiteral("保存修改") : QStringLiteral("保存"), 16);
    m_save->setObjectName(QStringLiteral("saveReviewButton"));
    m_save->setMinimumSize(96, 34);
    m_save->setStyleSheet(QStringLiteral("#saveReviewButton { color: %1; background: %2; border: none;"
                                         " border-radius: 6px; padding: 0 16px; }"
                                         " #saveReviewButton:disabled { background: %3; }")
                              .arg(AppTheme::onAccent().name(), AppTheme::accent().name(),
                                   AppTheme::disabledBackground().name()));
    // Nobody waits for the returned task; the coroutine runs on after the click is handled. That
    // is why saveReview itself guards against a second click and a dialog that is gone.
    connect(m_save, &QPushButton::clicked, this, [this] { saveReview(); });
    auto *footer = new QWidget;
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(cancel);
    layout->addWidget(m_save);
    return footer;
}

bool ReviewDiaryDialog::validateDescription()
{
    // A remark of nothing but spaces and line breaks counts as empty. Trimming serves this test
    // alone: the text is sent as it was typed.
    const bool empty = m_description->toPlainText().trimmed().isEmpty();
    m_descriptionError->setVisible(empty);
    return !empty;
}

// The table's plans with their switched-off indicators; for an edit whose stocks never loaded, the
// review's stored plans, so that the save cannot wipe them.
QList<StockSuggestion> ReviewDiaryDialog::suggestionsToSend() const
{
    // A new review whose stocks never loaded has no stored plans to fall back on and is sent with
    // an empty list.
    if (!m_stocksLoaded && m_review)
        return m_review->stockSuggestions;
    // Works on a copy, as the rows' plans do not carry the switched-off indicators: those live in
    // m_switchedOff until a save joins the two.
    QList<StockSuggestion> suggestions = m_suggestions;
    for (StockSuggestion &suggestion : suggestions)
        suggestion.inactiveIndicators = m_switchedOff.value(suggestion.stockCode);
    return suggestions;
}

QCoro::Task<bool> ReviewDiaryDialog::confirmMissingPlans(const QList<StockSuggestion> &suggestions)
{
    // Only the names the question shows are cut: tens of thousands of them held the window.
    QStringList names;
    qsizetype missing = 0;
    for (const StockSuggestion &suggestion : suggestions) {
        // The count goes up only for a stock without a plan, because && stops at the first false,
        // and it goes on past the names kept. With 13 such stocks the question lists ten names and
        // ends in "等13只".
        if (suggestion.suggestion.isEmpty() && ++missing <= kMostNamed)
            names.append(PeerText::bounded(suggestion.stockName));
    }
    if (missing == 0)
        co_return true;
    // "返回修改" answers false and stops the save, "跳过保存" answers true and lets it go on with the
    // empty plans. An answer that carries no value reads as false, so the save then stops as well.
    QList<AdaptiveDialogAction> actions{
        {QStringLiteral("返回修改"), [](OverlayDialog &dialog) { dialog.pop(false); }},
        {QStringLiteral("跳过保存"), [](OverlayDialog &dialog) { dialog.pop(true); }}};
    const QString listed
        = missing > kMostNamed ? names.join(u'、') + QStringLiteral("等%1只").arg(missing) : names.join(u'、');
    const QVariant answer = co_await AdaptiveDialog::show(
        this, QStringLiteral("提示"), messageLabel(QStringLiteral("以下股票未选择操作建议：\n") + listed),
        std::move(actions));
    co_return answer.toBool();
}

QCoro::Task<> ReviewDiaryDialog::saveReview()
{
    if (m_saving)
        co_return;
    // Set before the first wait, as the event loop runs during each one and another click could
    // start a second save.
    m_saving = true;
    m_save->setBusy(true);
    // The dialog may be deleted during a wait while this coroutine lives on, so `this` and its
    // members may be used after one only once the guard has been checked.
    QPointer guard(this);
    // Runs at every co_return below, so a refused form, a declined question and a failed request
    // all give the button back without doing so themselves. It checks the guard too, since one of
    // those returns is for a dialog already gone.
    auto release = qScopeGuard([guard] {
        if (!guard)
            return;
        guard->m_saving = false;
        guard->m_save->setBusy(false);
    });
    if (!validateDescription())
        co_return;
    // Asked after the remark, so that a form lacking both shows the error under the remark first
    // and this message at the next try.
    if (!m_sentiment) {
        QList<AdaptiveDialogAction> actions{{QStringLiteral("确定"), [](OverlayDialog &dialog) { dialog.pop(); }}};
        co_await AdaptiveDialog::show(this, QStringLiteral("提示"), messageLabel(QStringLiteral("请选择交易情绪")),
                                      std::move(actions));
        co_return;
    }
    // The plans as the rows keep them, those still to get a row as they came: the save makes no row.
    const QList<StockSuggestion> suggestions = suggestionsToSend();
    const bool proceed = co_await confirmMissingPlans(suggestions);
    // The guard comes first: the question was open for as long as the user liked, and all that
    // follows reads members.
    if (!guard || !proceed)
        co_return;

    ReviewDiary request;
    request.accountId = m_accountId;
    request.reviewDate = DayKey::of(m_today);
    request.marketSentiment = *m_sentiment;
    request.stockSuggestions = suggestions;
    request.isPublic = m_public;
    request.reviewRemark = m_description->toPlainText();
    // Takes away the message of an earlier failed try, so that it does not stand there while the
    // new one is running.
    m_failure->hide();
    std::optional<ApiError> failure;
    // A stored review is updated under its own id and a new one is added. Both requests go through
    // m_api rather than m_reads, so the dialog's stop, which m_reads is tied to, does not apply to
    // a save. Either way only the error is kept: the id of an added review is not used here.
    if (m_review) {
        const ApiResult<Unit> updated = co_await m_api.updateReviewLog(m_review->id, request);
        if (!updated)
            failure = updated.error();
    } else {
        const ApiResult<qint64> added = co_await m_api.addReviewLog(request);
        if (!added)
            failure = added.error();
    }
    if (!guard)
        co_return;
    if (failure) {
        m_failure->setText(QStringLiteral("保存失败: ") + failure->printed());
        m_failure->show();
        co_return;
    }
    // After a success the button stays busy while the dialog closes, so that no further save can
    // start in between.
    release.dismiss();
    pop(true);
}

QCoro::Task<> ReviewDiaryDialog::loadTodayMarket()
{
    QPointer guard(this);
    const ApiResult<std::optional<QJsonObject>> market = co_await m_reads.getTodayReviewMarket();
    // A failed request and a day without market data end the same way, silently: the prefill is a
    // help, and the form works without it.
    if (!guard || !market || !market->has_value())
        co_return;
    JsonReader reader(**market);
    const QString sentiment = reader.textOr("marketSentiment", QString());
    const QString remark = reader.textOr("reviewRemark", QString());
    if (sentiment.isEmpty() && remark.isEmpty())
        co_return;
    // The user may have been faster than the answer. Each field is judged by its own flag, so a
    // remark already typed stays while an untouched sentiment is still filled in.
    if (!m_sentimentTouched)
        setSentiment(sentiment.isEmpty() ? std::nullopt : std::optional<QString>(sentiment));
    if (!m_descriptionTouched) {
        m_programmaticEdit = true;
        m_description->setPlainText(remark);
        m_programmaticEdit = false;
    }
}

// Loads the held stocks, then their positions, then the indicators read from those positions, and
// builds one plan per stock. It runs when the dialog is made and again at each "重试". Results stay
// in locals until the last wait is over, so a load that fails halfway leaves the members holding
// the stocks and plans as they were.
QCoro::Task<> ReviewDiaryDialog::loadStocks()
{
    // Both have to be set before rebuildTable, which picks the view from them: it drops the old
    // rows and the old error and shows the loading state.
    m_loading = true;
    m_stocksError.reset();
    rebuildTable();
    QPointer guard(this);
    const ApiResult<QList<Stock>> stocks = co_await m_reads.getAccountStocks(m_accountId);
    if (!guard)
        co_return;
    QMap<QString, QStringList> indicators;
    std::optional<QList<QJsonObject>> positions;
    std::optional<ApiError> failure;
    if (stocks) {
        // The stocks' marks come from the positions, read strictly: a refusal by the server is no
        // stocks without marks. The indicators are read from the same answer, with no request of
        // their own.
        const ApiResult<QList<QJsonObject>> raw
            = co_await m_reads.getPositionsRaw(m_accountId, ApiService::Refusal::AsError);
        if (!guard)
            co_return;
        if (raw) {
            positions = *raw;
            indicators = co_await m_reads.getStockBuyIndicators(m_accountId, *raw);
            if (!guard)
                co_return;
        } else {
            failure = raw.error();
        }
    } else {
        failure = stocks.error();
    }
    m_loading = false;
    // m_stocksLoaded is left alone here, so that after a failed first load suggestionsToSend still
    // returns an edited review's stored plans.
    if (failure) {
        m_stocksError = QStringLiteral("加载失败: ") + failure->printed();
        rebuildTable();
        co_return;
    }
    m_stocks = *stocks;
    m_buyIndicators = indicators;
    // Without a failure the positions were read, so the optional holds a value here; the early
    // return above is what makes both dereferences valid.
    m_impulse = ReviewMarks::impulseFlags(*positions);
    m_suggestions.clear();
    // The table follows the stocks held now: each takes over its stored plan if there is one with
    // its code and starts empty otherwise. A stored plan for a stock no longer held finds no match
    // and is not part of the list sent.
    for (const Stock &stock : std::as_const(m_stocks)) {
        StockSuggestion suggestion;
        suggestion.stockCode = stock.stockCode;
        suggestion.stockName = stock.stockName;
        const QList<StockSuggestion> stored = m_review ? m_review->stockSuggestions : QList<StockSuggestion>();
        const auto same = std::find_if(stored.begin(), stored.end(), [&](const StockSuggestion &entry) {
            return entry.stockCode == stock.stockCode;
        });
        if (same != stored.end()) {
            suggestion.suggestion = same->suggestion;
            // A stock that gets a row keeps its note as the row's box does, whether the row is made yet or not;
            // the others keep theirs as stored.
            suggestion.addDescription = m_suggestions.size() < LeftOutNote::maxItems
                                            ? noteWithinRemarkLimit(same->addDescription)
                                            : same->addDescription;
            // Seeds the switches with the stored ones, so that a save without a toggle sends the
            // same inactive indicators back.
            m_switchedOff.insert(stock.stockCode, same->inactiveIndicators);
        }
        // Added last, so during each pass the list's size is the place the stock is about to take;
        // the test against maxItems above relies on that to tell whether it will get a row.
        m_suggestions.append(suggestion);
    }
    // From here on a save sends the table's plans, even an empty list for an account without
    // stocks, and no longer the stored ones.
    m_stocksLoaded = true;
    rebuildTable();
}
