/*
 * Fills a fee input with the server's estimate while leaving it open to typing. A query is parked
 * in m_pendingQuery, the single-shot timer hands it to runEstimate, and that coroutine writes the
 * reply into the line edit. A new query, a clear and an edit by the user each raise
 * m_newestRequest, and a reply that carries an older number is discarded. setBusy keeps the hint,
 * the spinner and the busyChanged signal in step.
 */
#include "app_simple/widgets/trade_fee_field.h"

#include "app_simple/widgets/trade_form_field.h"
#include "core/utils/money_units.h"
#include "core/formatting/filled_figure.h"
#include "core/validation/money_input.h"
#include "shared/widgets/spinner.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kIdleHint = QStringLiteral("自动计算，可手动修改");
const QString kBusyHint = QStringLiteral("计算中...");
constexpr int kSpinnerDiameter = 18;

} // namespace

TradeFeeField::TradeFeeField(ApiService api, QWidget *parent)
    : QWidget(parent),
      m_api(std::move(api)),
      m_field(new TradeFormField(QStringLiteral("交易手续费(元, 可修改)"), kIdleHint)),
      m_spinner(new Spinner(m_field->lineEdit(), kSpinnerDiameter)),
      m_typingPause(new QTimer(this))
{
    m_field->setInputCheck(
        [](const QString &text) { return MoneyInput::typedError(text, QStringLiteral("手续费")); });
    m_field->lineEdit()->setObjectName(QStringLiteral("feeEdit"));
    // Text ends 26 pixels before the right edge: 18 for the spinner and the 8 that placeSpinner
    // leaves beside it.
    m_field->lineEdit()->setTextMargins(0, 0, kSpinnerDiameter + 8, 0);
    m_spinner->setObjectName(QStringLiteral("feeSpinner"));
    m_spinner->hide();
    m_field->lineEdit()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);

    m_typingPause->setObjectName(QStringLiteral("feeTypingPause"));
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(typingPauseMsecs);
    connect(m_typingPause, &QTimer::timeout, this, &TradeFeeField::askPendingQuery);

    // The user's own figure replaces whatever estimate is still waiting or on its way.
    connect(m_field->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // textEdited fires for typing but not for setText, so an estimate written by runEstimate
        // does not cancel itself here.
        ++m_newestRequest;
        m_typingPause->stop();
        m_pendingQuery.reset();
        setBusy(false);
    });
}

QString TradeFeeField::text() const
{
    return m_field->text();
}

bool TradeFeeField::validate()
{
    return m_field->validate();
}

// Busy from the change on: a submission meanwhile waits for the fee of the amount it sends.
void TradeFeeField::fetchCalculatedFee(Query query)
{
    ++m_newestRequest;
    m_pendingQuery = std::move(query);
    // Starting a running timer restarts it, so a burst of changes ends in one request, 400 ms
    // after the last.
    m_typingPause->start();
    setBusy(true);
}

void TradeFeeField::clear()
{
    ++m_newestRequest;
    m_typingPause->stop();
    m_pendingQuery.reset();
    m_field->setText(QString());
    setBusy(false);
}

void TradeFeeField::askPendingQuery()
{
    if (!m_pendingQuery)
        return;
    // The slot is emptied as the query moves into the coroutine, which holds it by value and so
    // does not depend on later changes here.
    runEstimate(*std::exchange(m_pendingQuery, std::nullopt), m_newestRequest);
}

QCoro::Task<> TradeFeeField::runEstimate(Query query, quint64 request)
{
    QPointer<TradeFeeField> guard(this);
    const ApiResult<qint64> fee
        = co_await m_api.calculateTradeFee(query.accountId, query.tradeAmount, query.tradeType,
                                           query.stockCode, query.stockName, query.etfFlag, query.quantity);
    // The widget may be gone after the wait, so guard is tested before the member is read. A stale
    // reply leaves busy alone, because whoever raised the number has already set it.
    if (!guard || request != m_newestRequest)
        co_return;
    // Without an estimate for this amount the older figure would be sent as if it were one;
    // an empty field leaves the fee to the server instead.
    m_field->setText(fee ? FilledFigure::text(MoneyUnits::toUnits(*fee), 3, FilledFigure::Zeros::Kept) : QString());
    setBusy(false);
}

void TradeFeeField::setBusy(bool busy)
{
    m_field->setHint(busy ? kBusyHint : kIdleHint);
    m_spinner->setVisible(busy);
    placeSpinner();
    // Two queries in a row emit busyChanged once.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

bool TradeFeeField::eventFilter(QObject *watched, QEvent *event)
{
    // No layout manages the spinner inside the line edit, so it has to follow each resize by hand.
    if (watched == m_field->lineEdit() && event->type() == QEvent::Resize)
        placeSpinner();
    return QWidget::eventFilter(watched, event);
}

void TradeFeeField::placeSpinner()
{
    const QLineEdit *edit = m_field->lineEdit();
    // For an edit 200 wide and 34 high, x is 200 - 18 - 8 = 174 and y is (34 - 18) / 2 = 8.
    m_spinner->move(edit->width() - kSpinnerDiameter - 8, (edit->height() - kSpinnerDiameter) / 2);
}
