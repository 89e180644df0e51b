/*
 * Builds the fee dialog and hands back the number entered, or nothing when it closes without one.
 * The confirm button closes it only with a value that read() accepts. That value travels as a
 * QVariant, whose validity tells a number from a cancellation.
 */
#include "features/dashboard/presentation/records/fee_edit_dialog.h"

#include "shared/theme/app_theme.h"
#include "core/utils/money_units.h"
#include "core/formatting/filled_figure.h"
#include "core/validation/typed_number.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

// The fee is rounded to the thousandth as it is sent: any count of decimals is taken.
std::optional<double> FeeEditDialog::read(const QString &text)
{
    return TypedNumber::value(text, TypedNumber::anyDecimals);
}

QCoro::Task<std::optional<double>> FeeEditDialog::ask(QWidget *context, QString stockName, qint64 totalFee)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *caption = TextLabel::plain(QStringLiteral("手续费（元）"));
    caption->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    // Thousandths become yuan with three decimals, trailing zeros kept: 5000 fills in "5.000".
    auto *field = new QLineEdit(FilledFigure::text(MoneyUnits::toUnits(totalFee), 3, FilledFigure::Zeros::Kept));
    field->setObjectName(QStringLiteral("feeField"));
    field->setPlaceholderText(QStringLiteral("保留3位小数，如 5.000"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(36);
    auto *row = new QHBoxLayout;
    row->addWidget(TextLabel::plain(QStringLiteral("¥ ")));
    row->addWidget(field, 1);
    layout->addWidget(caption);
    layout->addLayout(row);
    // Runs from the event loop, after the dialog has been put up; with the field as context, the
    // call is dropped if the field is gone.
    QTimer::singleShot(0, field, [field] {
        field->setFocus();
        field->selectAll();
    });

    QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确定"), [field](OverlayDialog &dialog) {
             // The optional is tested, not the number, so a fee of 0 is accepted.
             if (const auto fee = read(field->text()))
                 dialog.pop(*fee);
         }}};
    const QVariant chosen =
        co_await AdaptiveDialog::show(context, QStringLiteral("修改手续费 - ") + stockName, content, std::move(actions));
    // Cancelling pops without a value, which leaves the variant invalid.
    if (!chosen.isValid())
        co_return std::nullopt;
    co_return chosen.toDouble();
}
