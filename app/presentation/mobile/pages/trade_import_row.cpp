/*
 * Provides the shared part of a trade card: the type choice, the day and remove buttons, and the
 * signals that tell of a change. The type and date are kept in members that the controls mirror. A
 * new type or typed text first goes through the subclass's showType() or showFigures(), and
 * changed() follows once the display is up to date.
 */
#include "presentation/mobile/pages/trade_import_row.h"

#include "core/utils/date_utils.h"
#include "presentation/mobile/widgets/trade_import_parts.h"
#include "shared/theme/app_theme.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

// The labels come from m_types because the parameter has been moved from, so m_types must stay
// declared before m_typeChoice.
TradeImportRow::TradeImportRow(const QString &objectName, Types types, int type, const QString &date,
                               QWidget *parent)
    : QFrame(parent),
      m_types(std::move(types)),
      m_type(type),
      m_date(date),
      m_typeChoice(TradeImportParts::typeChoice(m_types.labels)),
      m_day(TradeImportParts::dayButton()),
      m_remove(TradeImportParts::removeButton())
{
    setObjectName(objectName);
    setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
            .arg(objectName, AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::border())));
    // indexOf() gives -1 for an unknown type, which max() turns into index 0.
    m_typeChoice->setCurrentIndex(std::max(int(m_types.values.indexOf(m_type)), 0));
    // activated fires only on a user's choice, so setCurrentIndex() inside setType() does not call
    // back here.
    connect(m_typeChoice, &QComboBox::activated, this,
            [this](int index) { setType(m_types.values.value(index, m_types.values.constFirst())); });
    m_day->setText(m_date);
    connect(m_day, &QPushButton::clicked, this, [this] { pickDate(); });
    connect(m_remove, &QPushButton::clicked, this, &TradeImportRow::removeRequested);
}

void TradeImportRow::setType(int type)
{
    m_type = type;
    m_typeChoice->setCurrentIndex(std::max(int(m_types.values.indexOf(type)), 0));
    showType();
    emit changed();
}

void TradeImportRow::redrawOnEdit(std::initializer_list<QLineEdit *> inputs)
{
    for (QLineEdit *input : inputs) {
        connect(input, &QLineEdit::textChanged, this, [this] {
            showFigures();
            emit changed();
        });
    }
}

std::optional<QString> TradeImportRow::dividendProblem(const QString &amountText, int decimals)
{
    const QString name = QStringLiteral("（现金分红）金额");
    if (const std::optional<QString> typed = TradeImportParts::typedProblem(amountText, name, decimals))
        return typed;
    // The text has passed typedProblem() by now; only then is its number compared with 0 and the
    // range.
    const double amount = TradeImportParts::numberOf(amountText, decimals);
    if (amount > 0)
        return TradeImportParts::rowRangeError({{amount, name}});
    return QStringLiteral(" 行（现金分红）金额必须大于 0");
}

QCoro::Task<> TradeImportRow::pickDate()
{
    QPointer guard(this);
    QCoro::Task<std::optional<QDate>> picking = TradeImportParts::pickDay(this, m_date);
    const std::optional<QDate> picked = co_await std::move(picking);
    // The row may have been deleted or hidden, or the dialog closed without a day, during the
    // wait.
    if (!guard || !isVisible() || !picked)
        co_return;
    // The date is stored before the signals, so their receivers already read the new day from
    // date().
    m_date = picked->toString(DateUtils::dayFormat);
    m_day->setText(m_date);
    emit changed();
    emit dayPicked(*picked);
}
