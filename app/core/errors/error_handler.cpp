#include "core/errors/error_handler.h"

#include "app/app_theme.h"
#include "core/network/http_error.h"
#include "core/network/transport_error.h"
#include "shared/widgets/icon_pixmap.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kServerAnomaly = QStringLiteral("服务器返回异常");
const QString kTimeout = QStringLiteral("请求超时，请重试");
const QString kUnknown = QStringLiteral("未知错误，请联系技术支持");
const QString kNoConnection = QStringLiteral("网络连接失败，请检查WiFi/网线");
constexpr int kIconSize = 20;
constexpr int kDialogWidth = 320;

// The reply body's `msg` when the body is a JSON object and `msg` a text.
QString replyMessage(const HttpError &error)
{
    if (!error.response() || !error.response()->data.isObject())
        return kServerAnomaly;
    const QJsonValue message = error.response()->data.toObject().value(QStringLiteral("msg"));
    return message.isString() ? message.toString() : kServerAnomaly;
}

Failure badResponseFailure(const HttpError &error)
{
    const std::optional<int> status = error.response() && error.response()->status > 0
        ? std::optional<int>(error.response()->status)
        : std::nullopt;
    if (status && *status >= 400 && *status <= 499)
        return Failure::business(replyMessage(error), status);
    return Failure::server(replyMessage(error), status);
}

QPixmap errorOutlineIcon(const QColor &color)
{
    QPixmap pixmap = IconPixmap::blank(kIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(QRectF(2, 2, kIconSize - 4, kIconSize - 4));
    painter.drawLine(QPointF(kIconSize / 2.0, 6), QPointF(kIconSize / 2.0, 11));
    painter.drawPoint(QPointF(kIconSize / 2.0, 14.5));
    return pixmap;
}

QWidget *errorPanel(OverlayDialog *dialog, const Failure &failure)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("errorDialogPanel"));
    panel->setStyleSheet(
        QStringLiteral("#errorDialogPanel { background: %1; }").arg(AppTheme::css(AppTheme::surface())));

    auto *icon = TextLabel::plain({}, panel);
    icon->setPixmap(errorOutlineIcon(AppTheme::errorRed()));
    auto *title = TextLabel::sized(QStringLiteral("操作失败"), 16, AppTheme::errorRed(), panel);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();

    auto *message = TextLabel::sized(QStringLiteral("提示：") + failure.msg(), 14,
                                     AppTheme::textColor(AppTheme::TextStyle::Body), panel);
    message->setWordWrap(true);
    message->setObjectName(QStringLiteral("errorDialogMessage"));

    auto *confirm = new QPushButton(QStringLiteral("确定"), panel);
    confirm->setFlat(true);
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { dialog->pop(); });
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(confirm);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(16);
    layout->addLayout(titleRow);
    layout->addWidget(message);
    layout->addLayout(buttonRow);
    return panel;
}

} // namespace

Failure ErrorHandler::handleHttpError(const HttpError &error)
{
    switch (error.kind()) {
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::SendTimeout:
    case HttpError::Kind::ReceiveTimeout:
        return Failure::network(kTimeout);
    case HttpError::Kind::BadResponse:
        return badResponseFailure(error);
    case HttpError::Kind::ConnectionError:
        return Failure::network(kNoConnection);
    case HttpError::Kind::BadCertificate:
    case HttpError::Kind::Cancel:
    case HttpError::Kind::Unknown:
        break;
    }
    return Failure::server(kUnknown);
}

QString ErrorHandler::transportMessage(const TransportError &error)
{
    switch (error.kind) {
    case TransportError::Kind::ConnectionTimeout:
    case TransportError::Kind::ReceiveTimeout:
    case TransportError::Kind::WaitTimeout:
        return kTimeout;
    case TransportError::Kind::ConnectionFailed:
        return kNoConnection;
    case TransportError::Kind::BadCertificate:
    case TransportError::Kind::Cancelled:
    case TransportError::Kind::TooManyRedirects:
    case TransportError::Kind::Other:
        break;
    }
    return kUnknown;
}

QString ErrorHandler::unreadableReplyMessage()
{
    return kServerAnomaly;
}

// Drawn over a darkened picture of the window rather than as a window of its own, so that a desktop
// without a compositor shows neither black around it nor a dialog left unpainted.
void ErrorHandler::showErrorDialog(QWidget *context, const Failure &failure)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = kDialogWidth, .barrierDismissible = true});
    dialog->setObjectName(QStringLiteral("errorDialog"));
    dialog->setPanel(errorPanel(dialog, failure));
    if (!context)
        dialog->resize(kDialogWidth + 48, dialog->panel()->sizeHint().height() + 48);
    dialog->showForResult();
}

QWidget *ErrorHandler::buildErrorView(const Failure &failure, std::function<void()> retry, QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *message
        = TextLabel::sized(failure.msg(), 16, AppTheme::textColor(AppTheme::TextStyle::BodyLarge), view);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    auto *retryButton = new QPushButton(QStringLiteral("重试"), view);
    retryButton->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 4px;"
                                              " padding: 6px 20px; color: %1; background: transparent; }")
                                   .arg(AppTheme::accent().name()));
    QObject::connect(retryButton, &QPushButton::clicked, view, [retry = std::move(retry)] {
        if (retry)
            retry();
    });

    auto *layout = new QVBoxLayout(view);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(message, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(retryButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}
