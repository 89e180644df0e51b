/*
 * Asks for a buy rate in a dialog and returns the choice as a coroutine result. The buttons close
 * the dialog with a QVariant whose type tells the choice: an int for going back to the default, a
 * string for a typed rate, an invalid value for cancelling. After the dialog ends, edit turns that
 * into an Outcome, or into nullopt when nothing is to change. Rates are in percent throughout.
 */
#include "features/fund/presentation/widgets/fund_buy_rate_editor.h"

#include "shared/theme/app_theme.h"
#include "features/fund/presentation/rules/fund_trade_rules.h"
#include "core/formatting/filled_figure.h"
#include "core/validation/typed_number.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// An int, so it cannot be mistaken for a typed rate, which travels as a string.
constexpr int kRestore = -1;
// Shared by the text filled in and the check of what is typed, so the two agree on the number of
// decimals.
constexpr int kBuyRateDecimals = 4;

// The typed rate in percent, a typed number with at most four decimals; none for other text, which is
// never read as another rate ("-0.15" is no 0.15, "0.123456" no 0.1234).
std::optional<ExactFraction> typedBuyRate(const QString &text)
{
    return TypedNumber::exact(text, kBuyRateDecimals);
}

} // namespace

QCoro::Task<std::optional<FundBuyRateEditor::Outcome>>
FundBuyRateEditor::edit(QWidget *context, ExactFraction effectivePercent, ExactFraction defaultPercent,
                        bool overridden)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(TextLabel::create(QStringLiteral("买入费率（%）"), AppTheme::TextStyle::Body));
    // The rate in force as it is, with four decimals at least ("0.1500"): one the field cannot hold
    // shows for the field to refuse, never as another rate that an unchanged "确定" would apply.
    auto *field = new QLineEdit(FilledFigure::exact(effectivePercent, kBuyRateDecimals));
    field->setObjectName(QStringLiteral("buyRateField"));
    field->setPlaceholderText(QStringLiteral("例如 0.15"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(36);
    layout->addWidget(field);
    QLabel *refusal = TextLabel::coloured(QStringLiteral("买入费率格式不正确，请输入数字，最多四位小数"),
                                          AppTheme::TextStyle::Caption, AppTheme::errorRed());
    refusal->setObjectName(QStringLiteral("buyRateError"));
    refusal->hide();
    // The refusal stays until the text is next edited, and comes back if the new text is refused
    // too.
    QObject::connect(field, &QLineEdit::textChanged, refusal, &QWidget::hide);
    layout->addWidget(refusal);
    QLabel *hint = TextLabel::coloured(note(defaultPercent, overridden), AppTheme::TextStyle::Caption,
                                       AppTheme::secondaryText());
    hint->setObjectName(QStringLiteral("buyRateNote"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // Queued, because the field is not yet in a shown dialog here; the focus is set once the event
    // loop runs again.
    QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);

    // A second press that arrives before the dialog is gone changes nothing.
    auto closed = std::make_shared<bool>(false);
    // Each button's action holds its own copy of this lambda, so the flag is shared through the
    // pointer. The first press finds false and leaves true, and a later one returns before pop.
    auto closeWith = [closed](OverlayDialog &dialog, const QVariant &result) {
        if (std::exchange(*closed, true))
            return;
        dialog.pop(result);
    };
    QList<AdaptiveDialogAction> actions;
    if (overridden)
        actions.append({QStringLiteral("恢复默认"), [closeWith](OverlayDialog &dialog) { closeWith(dialog, kRestore); }});
    actions.append({QStringLiteral("取消"), [closeWith](OverlayDialog &dialog) { closeWith(dialog, QVariant()); }});
    // The field and the label belong to the dialog's content, so both are held by QPointer, and a
    // press after they are gone does nothing. Refused text returns without closing, which leaves
    // the dialog open for a correction.
    actions.append({QStringLiteral("确定"), [closeWith, field = QPointer<QLineEdit>(field),
                                             refusal = QPointer<QLabel>(refusal)](OverlayDialog &dialog) {
                        if (!field || !refusal)
                            return;
                        if (!typedBuyRate(field->text())) {
                            refusal->show();
                            return;
                        }
                        closeWith(dialog, field->text().trimmed());
                    }});
    const QVariant result = co_await AdaptiveDialog::show(context, QStringLiteral("修改买入费率"), content,
                                                          std::move(actions), false);
    // The type is tested before the value, since toInt would also convert a string.
    if (result.typeId() == QMetaType::Int && result.toInt() == kRestore)
        co_return Outcome{true, ExactFraction()};
    // Cancelling ends here with its invalid QVariant, as does any other result that is not a
    // string.
    if (result.typeId() != QMetaType::QString)
        co_return std::nullopt;
    // The text passed typedBuyRate before the dialog closed, so zero is just the fallback for a
    // failed parse. "0.15" comes back as 0.15 percent, not as the fraction 0.0015.
    co_return Outcome{false, ExactFraction::fromText(result.toString()).value_or(ExactFraction())};
}

// The default is named only when it differs in origin from the rate in force, that is after an
// override. In the pattern, arg replaces %1 and the percent sign after it stays as text.
QString FundBuyRateEditor::note(const ExactFraction &defaultPercent, bool overridden)
{
    if (!overridden)
        return QStringLiteral("默认值来自账户设置，本次可临时修改（仅当前交易生效）。");
    return QStringLiteral("当前为本次手动修改值（默认 %1%），可点击\"恢复默认\"还原。")
        .arg(FundTradeRules::fmt(defaultPercent));
}
