/*
 * Puts the user's consent in front of the prediction dialog. checkAndOpen() reads the stored
 * answer, asks through showTermsConsentDialog() when there is none, stores a yes and then opens
 * the dialog. The calling widget can be hidden or destroyed while a dialog or the save is awaited,
 * so it is held by a QPointer and tested before each use.
 */
#include "features/ai_prediction/presentation/ai_prediction_helper.h"

#include "shared/theme/app_theme.h"
#include "core/utils/storage_utils.h"
#include "features/ai_prediction/presentation/kronos_prediction_dialog.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The pointer turns null when its widget is destroyed, so it has to be tested before isVisible()
// is called.
bool isShown(const QPointer<QWidget> &context)
{
    return context && context->isVisible();
}

QLabel *bullet(const QString &text, QWidget *parent)
{
    QLabel *line = TextLabel::sized(QString(), AppTheme::TextStyle::Body,
                                    AppTheme::textColor(AppTheme::TextStyle::Body), parent);
    line->setTextFormat(Qt::RichText);
    // The label reads its text as rich text, so the caller's text is escaped; a "<" in it would
    // otherwise be taken as markup.
    line->setText(QStringLiteral("<b style=\"color:%1\">•&nbsp;&nbsp;</b>%2")
                      .arg(AppTheme::predictionAccent().name(), text.toHtmlEscaped()));
    line->setContentsMargins(0, 3, 0, 3);
    return line;
}

QWidget *consentContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *intro = TextLabel::sized(
        QStringLiteral("本功能基于自部署 Kronos 模型，对历史K线数据进行技术形态推演，仅供学习参考。"),
        AppTheme::TextStyle::Body, AppTheme::textColor(AppTheme::TextStyle::Body), content);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(14);
    for (const QString &text : {QStringLiteral("不预测未来价格"), QStringLiteral("不提供买卖建议"),
                                QStringLiteral("不构成任何投资建议")})
        column->addWidget(bullet(text, content));
    column->addSpacing(14);
    QLabel *note = TextLabel::sized(QStringLiteral("点击\"同意\"即表示您已知悉并理解上述内容。"),
                                    AppTheme::TextStyle::BodySmall, AppTheme::secondaryText(), content);
    note->setWordWrap(true);
    column->addWidget(note);
    return content;
}

} // namespace

QCoro::Task<QVariant> AiPredictionHelper::showTermsConsentDialog(QWidget *context)
{
    QList<AdaptiveDialogAction> actions;
    actions.append({QStringLiteral("不同意"), [](OverlayDialog &dialog) { dialog.pop(false); }});
    actions.append({QStringLiteral("同意，进入"), [](OverlayDialog &dialog) { dialog.pop(true); }});
    const QString title = QStringLiteral("提示");
    co_return co_await AdaptiveDialog::show(context, title, consentContent(), std::move(actions));
}

QCoro::Task<> AiPredictionHelper::checkAndOpen(QWidget *context, QString market, QString stockCode,
                                               QString stockName)
{
    QPointer<QWidget> caller(context);
    if (!StorageUtils::getAiTermsAgreed()) {
        if (!isShown(caller))
            co_return;
        const QVariant answer = co_await showTermsConsentDialog(caller);
        // An invalid QVariant converts to false, so closing the dialog without a button counts as
        // a refusal. Nothing is stored then, and the question comes again at the next attempt.
        if (!answer.toBool())
            co_return;
        co_await StorageUtils::saveAiTermsAgreed(true);
    }
    // Tested again because the question and the save both wait, and the widget may have gone
    // meanwhile. When consent was stored before, this is the only test.
    if (!isShown(caller))
        co_return;
    co_await KronosPredictionDialog::open(caller, std::move(stockCode), std::move(stockName), std::move(market));
}
