#include "app_simple/widgets/stock_search_box.h"

#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kHitRole = Qt::UserRole + 1;

} // namespace

StockSearchBox::StockSearchBox(const ApiService &api, qint64 accountId, Options options, QWidget *parent)
    : QWidget(parent),
      m_api(api.readingFor(*this)),
      m_accountId(accountId),
      m_options(std::move(options)),
      m_edit(new QLineEdit),
      m_spinner(new Spinner(this, 18)),
      m_model(new QStandardItemModel(this))
{
    m_edit->setObjectName(QStringLiteral("stockSearchEdit"));
    m_edit->setMinimumHeight(m_options.fieldHeight);
    m_edit->setClearButtonEnabled(m_options.clearButton);
    m_edit->setPlaceholderText(m_options.placeholder);
    m_spinner->setObjectName(QStringLiteral("searchSpinner"));
    m_spinner->hide();

    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_typedByUser = true; });
    connect(m_edit, &QLineEdit::textChanged, this, &StockSearchBox::onTextChanged);

    // The box's row, and under it the line of a failed search when there is one.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(m_edit, 1);
    row->addWidget(m_spinner);
    column->addLayout(row);
}

QString StockSearchBox::text() const
{
    return m_edit->text();
}

void StockSearchBox::showText(const QString &text)
{
    if (m_edit->text() == text)
        return;
    const QSignalBlocker quiet(m_edit);
    m_edit->setText(text);
    m_typedByUser = false;
    dropFailure();
    hideHits();
}

void StockSearchBox::setSearchText(const QString &text)
{
    m_typedByUser = false;
    m_edit->setText(text);
}

void StockSearchBox::hideHits()
{
    if (m_completer)
        m_completer->popup()->hide();
}

// The list of hits is made when there are hits to show first: a screen of many boxes (a snapshot's
// rows) made a completer and its popup list for each, most of which never open.
QCompleter *StockSearchBox::completer()
{
    if (m_completer)
        return m_completer;
    m_completer = new QCompleter(m_model, this);
    m_completer->setWidget(m_edit);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->popup()->setObjectName(QStringLiteral("stockSuggestions"));
    m_completer->popup()->setMaximumHeight(m_options.listMaxHeight);
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) {
                const int hit = index.data(kHitRole).toInt();
                if (hit >= 0 && hit < m_hits.size())
                    emit hitChosen(m_hits.at(hit));
            });
    return m_completer;
}

void StockSearchBox::onTextChanged(const QString &text)
{
    // A failure belongs to the text it was asked for.
    dropFailure();
    const QString wanted = text.trimmed();
    if (wanted.size() < m_options.minimumLength) {
        m_waitingText.reset();
        setHits({});
        return;
    }
    showHits();
    if (m_searching) {
        m_waitingText = wanted;
        return;
    }
    search(wanted);
}

QCoro::Task<> StockSearchBox::search(QString text)
{
    setSearching(true);
    QPointer<StockSearchBox> guard(this);
    ApiResult<QList<StockSearchResult>> found = QList<StockSearchResult>();
    if (m_options.isFund)
        found = co_await m_api.searchFund(m_accountId, text);
    else
        found = co_await m_api.searchStock(m_accountId, text);
    if (!guard)
        co_return;
    setSearching(false);
    if (text == m_edit->text().trimmed()) {
        if (found)
            setHits(*found);
        else
            showFailure(QStringLiteral("搜索失败: ") + found.error().printed());
    }
    if (!m_waitingText)
        co_return;
    const QString next = *std::exchange(m_waitingText, std::nullopt);
    if (next != text)
        search(next);
}

void StockSearchBox::setHits(QList<StockSearchResult> hits)
{
    dropFailure();
    m_hits = std::move(hits);
    m_model->clear();
    for (qsizetype i = 0; i < m_hits.size(); ++i) {
        auto *item = new QStandardItem(m_hits.at(i).toString());
        item->setData(static_cast<int>(i), kHitRole);
        m_model->appendRow(item);
    }
    showHits();
}

// A failed search found nothing out: it says why rather than looking like one without a match. Only
// for text the user typed, as the list: a label written after a choice is searched unseen.
void StockSearchBox::showFailure(const QString &message)
{
    setHits({});
    if (!m_typedByUser)
        return;
    m_failure = LoadStateView::onlyError(message, QStringLiteral("重试"), [this] { searchAgain(); });
    m_failure->setObjectName(QStringLiteral("stockSearchFailure"));
    layout()->addWidget(m_failure);
}

// Hidden at once and deleted later: the failure's own 重试 button drops it while it is being clicked.
void StockSearchBox::dropFailure()
{
    if (!m_failure)
        return;
    m_failure->hide();
    m_failure->deleteLater();
    m_failure = nullptr;
}

void StockSearchBox::searchAgain()
{
    const QString text = m_edit->text().trimmed();
    if (m_searching || text.size() < m_options.minimumLength)
        return;
    dropFailure();
    search(text);
}

// The list opens only for text the user typed; a label written after a choice searches too, but must
// not pop the list up again.
void StockSearchBox::showHits()
{
    const QString typed = m_edit->text().trimmed();
    const bool wanted = m_typedByUser && m_edit->isVisible() && typed.size() >= m_options.minimumLength;
    if (!wanted || m_model->rowCount() == 0) {
        hideHits();
        return;
    }
    QCompleter *list = completer();
    list->setCompletionPrefix(typed);
    if (list->completionCount() == 0) {
        hideHits();
        return;
    }
    if (m_options.listWidth > 0) {
        list->complete(QRect(0, 0, m_options.listWidth, m_edit->height()));
    } else {
        list->complete();
    }
    if (m_options.enterTakesFirstHit)
        list->popup()->setCurrentIndex(list->completionModel()->index(0, 0));
}

void StockSearchBox::setSearching(bool searching)
{
    m_searching = searching;
    m_spinner->setVisible(searching);
}
