/*
 * Makes the controls of an editable trade row and converts between their texts and values. The
 * factories return widgets without a parent, so the caller has to place them in a layout or
 * otherwise own them. Going in, a recognised record passes through positiveNumber() and is
 * formatted as text for an input; coming out, typed text is checked by the problem methods and
 * read by numberOf(). Nothing is kept between calls, so the rows and their state belong to the
 * page.
 */
#include "presentation/mobile/widgets/trade_import_parts.h"

#include "shared/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/date_utils.h"
#include "core/formatting/filled_figure.h"
#include "core/validation/typed_number.h"
#include "domain/entities/trade_day_range.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/date_picker_dialog.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// One height for the inputs, the type choice and the day button, so that they line up side by side
// in a row.
constexpr int kControlHeight = 32;

// Returns bare declarations without a selector; each caller wraps them in the selector of its own
// widget class and may add more, as dayButton() does.
QString fieldStyle()
{
    return QStringLiteral("background: %1; border: none; border-bottom: 1px solid %2; border-radius: 4px;"
                          " padding: 2px 8px;")
        .arg(AppTheme::css(AppTheme::fieldBackground()), AppTheme::css(AppTheme::border()));
}

} // namespace

// Adding the control to the layout makes it a child of the returned field, so deleting the field
// deletes the control too.
QWidget *TradeImportParts::labelled(const QString &label, QWidget *control)
{
    auto *field = new QWidget;
    auto *layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(TextLabel::coloured(label, AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    layout->addWidget(control);
    return field;
}

QLineEdit *TradeImportParts::decimalInput(const QString &objectName)
{
    auto *input = new QLineEdit;
    input->setObjectName(objectName);
    // This only suggests a keyboard to the input method and blocks no characters, which is why the
    // text still goes through typedProblem().
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    input->setFixedHeight(kControlHeight);
    input->setMinimumWidth(70);
    input->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(fieldStyle()));
    return input;
}

QComboBox *TradeImportParts::typeChoice(const QStringList &labels)
{
    auto *choice = new ChoiceBox;
    choice->setObjectName(QStringLiteral("typeChoice"));
    choice->addItems(labels);
    choice->setFixedHeight(kControlHeight);
    return choice;
}

QPushButton *TradeImportParts::dayButton()
{
    auto *day = new QPushButton;
    day->setObjectName(QStringLiteral("dayButton"));
    day->setCursor(Qt::PointingHandCursor);
    day->setAutoDefault(false);
    day->setFixedHeight(kControlHeight);
    day->setStyleSheet(QStringLiteral("QPushButton { %1 text-align: left; color: %2; }")
                           .arg(fieldStyle(), AppTheme::css(AppTheme::textColor(AppTheme::TextStyle::Body))));
    return day;
}

QPushButton *TradeImportParts::removeButton()
{
    auto *remove = new QPushButton(QStringLiteral("×"));
    remove->setObjectName(QStringLiteral("removeRow"));
    remove->setFlat(true);
    remove->setAutoDefault(false);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setFixedSize(24, 24);
    remove->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: %2px; }")
                              .arg(AppTheme::css(AppTheme::secondaryText()))
                              .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodyLarge)));
    return remove;
}

// `day` is turned into a QDate before the task is returned, so the string need not outlive the
// call.
QCoro::Task<std::optional<QDate>> TradeImportParts::pickDay(QWidget *context, const QString &day)
{
    return DatePickerDialog::pick(context, {.first = TradeDayRange::first(),
                                            .last = Clock::today(),
                                            .shown = QDate::fromString(day, DateUtils::dayFormat)});
}

// A typed 0, an empty text and a malformed one all give 0 here, so check typedProblem() before
// relying on the result.
double TradeImportParts::numberOf(const QString &text, int decimals)
{
    return TypedNumber::value(text, decimals).value_or(0.0);
}

// The leading " 行" completes the "第 N" that TradeImportFrame::importItems() puts in front, so a
// message for the third row starts with "第 3 行".
std::optional<QString> TradeImportParts::typedProblem(const QString &text, const QString &name, int decimals)
{
    const std::optional<QString> problem = TypedNumber::problemOf(text, name, decimals);
    if (!problem)
        return std::nullopt;
    return QStringLiteral(" 行") + *problem;
}

// Tests the shape and not the calendar: "2024-13-45" passes, "2024-1-5" does not. The expression
// is static, so it is built once and reused.
bool TradeImportParts::isDayText(const QString &text)
{
    static const QRegularExpression day(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return day.match(text).hasMatch();
}

// Carries the same " 行" prefix as typedProblem(), so either result can serve as a row's error.
std::optional<QString> TradeImportParts::rowRangeError(std::initializer_list<MoneyInput::Field> fields)
{
    const std::optional<QString> tooLarge = MoneyInput::firstRangeError(fields);
    if (!tooLarge)
        return std::nullopt;
    return QStringLiteral(" 行") + *tooLarge;
}

namespace {

// A recognised figure counts only as a JSON number greater than 0.
std::optional<QJsonValue> positiveNumber(const QJsonObject &record, const QString &key)
{
    // A missing member reads as undefined and fails isDouble(), as does a number written as text:
    // 12.5 passes, while "12.5", 0 and -3 do not. The JSON value itself is returned, leaving its
    // formatting to the caller.
    const QJsonValue value = record.value(key);
    if (!value.isDouble() || !(value.toDouble() > 0))
        return std::nullopt;
    return value;
}

} // namespace

// No usable figure gives an empty string, so the input is left blank for the user instead of
// showing 0.
QString TradeImportParts::filled(const QJsonObject &record, const QString &key, int decimals)
{
    const std::optional<QJsonValue> value = positiveNumber(record, key);
    return value ? FilledFigure::text(*value, decimals, FilledFigure::Zeros::Kept) : QString();
}

// Takes no number of decimals, unlike filled(), since the figure is written exactly.
QString TradeImportParts::filledCount(const QJsonObject &record, const QString &key)
{
    const std::optional<QJsonValue> value = positiveNumber(record, key);
    return value ? FilledFigure::exact(*value) : QString();
}
