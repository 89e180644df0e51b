/*
 * Builds the screen shown during start-up: a spinner, the title, the current message and a step
 * counter. It holds no progress of its own: showStatus() copies each report from initStatus() into
 * the two labels, and message() and counter() read the text back from them.
 */
#include "main/loading_page.h"

#include "shared/theme/app_theme.h"
#include "main/init_status.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

LoadingPage::LoadingPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingPage"));
    // A plain child widget paints no background of its own. With this set, Qt fills it with the
    // palette's Window colour, which is replaced just below by the theme's surface.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, AppTheme::surface());
    setPalette(background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch();

    auto *spinner = new Spinner(this);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);

    auto *title = TextLabel::plain(QStringLiteral("沃尼手账"), this);
    QFont titleFont = AppTheme::font(AppTheme::TextStyle::Title);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title, 0, Qt::AlignHCenter);

    m_message = TextLabel::plain({}, this);
    m_message->setObjectName(QStringLiteral("loadingMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                 .arg(AppTheme::css(AppTheme::faintText()))
                                 .arg(AppTheme::pixelSize(AppTheme::TextStyle::Body)));
    layout->addWidget(m_message, 0, Qt::AlignHCenter);

    m_counter = TextLabel::plain({}, this);
    m_counter->setObjectName(QStringLiteral("loadingCounter"));
    m_counter->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                 .arg(AppTheme::css(AppTheme::inactive()))
                                 .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)));
    layout->addWidget(m_counter, 0, Qt::AlignHCenter);
    layout->addStretch();

    // The report may have moved on before this page was made, and the signal only tells of later
    // changes, so the current value is shown first.
    showStatus(initStatus().value());
    // The signal handler reads the value afresh. With `this` as the context object the connection
    // ends with the page, which matters because initStatus() outlives it.
    connect(&initStatus(), &ObservableBase::changed, this, [this] { showStatus(initStatus().value()); });
}

QString LoadingPage::message() const
{
    return m_message->text();
}

QString LoadingPage::counter() const
{
    return m_counter->text();
}

// The starting report shows as "正在准备..." with "0/7" below it.
void LoadingPage::showStatus(const InitStatus &status)
{
    m_message->setText(status.message);
    m_counter->setText(QStringLiteral("%1/%2").arg(status.step).arg(status.total));
}
