/*
 * Builds the update prompt and turns the user's answer into an optional bool. show() looks up the
 * download address, opens the dialog and waits for it to finish. skipToday() and
 * startBackgroundUpdate() store m_choice and only then close the dialog, so the waiting coroutine
 * finds the answer in place. Accepting first puts up the progress overlay and then starts the
 * service's download; neither belongs to the dialog, so both go on after it is deleted.
 */
#include "features/update/update_dialog.h"

#include "shared/theme/app_theme.h"
#include "core/services/wp_config_service.h"
#include "core/utils/app_shutdown.h"
#include "core/utils/day_key.h"
#include "core/utils/storage_utils.h"
#include "features/update/app_update_service.h"
#include "features/update/update_progress_holder.h"
#include "shared/widgets/open_until_finished.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace {

// The versions are escaped because the label renders HTML: a "<" in one of them would otherwise be
// read as markup. The first arg() fills %1 with the pixel size; the second fills %2 to %4 in a
// single pass, so a version that itself contains "%4" is not substituted again.
QLabel *versionBadge(const QString &installed, const QString &latest, QWidget *parent)
{
    auto *badge = TextLabel::rich({}, parent);
    badge->setObjectName(QStringLiteral("versionBadge"));
    badge->setText(
        QStringLiteral("<span style='color:%2;text-decoration:line-through'>v%3</span>"
                       " &rarr; <b style='font-size:%1px'>v%4</b>")
            .arg(AppTheme::pixelSize(AppTheme::TextStyle::Title))
            .arg(AppTheme::disabledText().name(), installed.toHtmlEscaped(), latest.toHtmlEscaped()));
    return badge;
}

// Short notes take the height they need, longer ones scroll once the box reaches 180 pixels. The
// resizable setting makes the label follow the width of the viewport, which the word wrap needs to
// break lines at the visible edge.
QWidget *notesBox(const QString &notes, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setMaximumHeight(180);
    scroll->setWidgetResizable(true);
    auto *text = TextLabel::plain(notes, scroll);
    text->setObjectName(QStringLiteral("updateNotes"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(text);
    return scroll;
}

// The overlay outlives the dialog and whatever dialog opened it (the About view), so it goes over the
// application's own window, below every dialog.
QWidget *applicationWindowOf(QWidget *widget)
{
    QWidget *window = widget->window();
    // Climbs one window at a time: from the About dialog to the window that dialog was opened
    // over, and so on. It stops at the first window that is not a dialog; a dialog without a
    // parent is returned itself.
    while (qobject_cast<QDialog *>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace

UpdateDialog::UpdateDialog(bool forced, const QString &latest, const QString &notes, const QString &downloadUrl,
                           QWidget *parent)
    : QDialog(parent), m_forced(forced), m_downloadUrl(downloadUrl)
{
    setObjectName(QStringLiteral("updateDialog"));
    setWindowTitle(forced ? QStringLiteral("必须更新") : QStringLiteral("发现新版本"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *titleRow = new QHBoxLayout;
    auto *icon = TextLabel::plain({}, this);
    icon->setPixmap(style()->standardIcon(forced ? QStyle::SP_MessageBoxWarning : QStyle::SP_BrowserReload)
                        .pixmap(20, 20));
    auto *title = TextLabel::plain(windowTitle(), this);
    title->setObjectName(QStringLiteral("updateTitle"));
    title->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto *content = new QWidget(this);
    content->setFixedWidth(380);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(versionBadge(WpConfigService::instance().localAppVersion(), latest, content));
    // Empty notes leave out the heading as well as the box, so no bare "更新内容:" is shown.
    if (!notes.isEmpty()) {
        contentLayout->addWidget(TextLabel::plain(QStringLiteral("更新内容:"), content));
        contentLayout->addWidget(notesBox(notes, content));
    }
    // The hint promises a background download, so it appears only when there is an address to
    // download from.
    if (!downloadUrl.isEmpty()) {
        auto *hint = TextLabel::plain(QStringLiteral("后台下载完成后，下次启动程序时自动更新"), content);
        hint->setObjectName(QStringLiteral("downloadHint"));
        contentLayout->addWidget(hint);
    }
    layout->addWidget(content);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Skipping for the day is offered for an optional update only; a forced one gets no button
    // that puts it off.
    if (!forced) {
        auto *skip = new QPushButton(QStringLiteral("今天不再提醒"), this);
        connect(skip, &QPushButton::clicked, this, &UpdateDialog::skipToday);
        buttons->addWidget(skip);
    }
    const bool canDownload = !downloadUrl.isEmpty();
    // A forced update that cannot be downloaded would leave the user before a dialog that never closes.
    if (forced && !canDownload) {
        auto *quit = new QPushButton(QStringLiteral("退出"), this);
        quit->setObjectName(QStringLiteral("quitButton"));
        connect(quit, &QPushButton::clicked, this, [] { AppShutdown::exitApp(); });
        buttons->addWidget(quit);
    }
    auto *main = new QPushButton(canDownload ? QStringLiteral("后台更新") : QStringLiteral("暂无下载链接"), this);
    main->setObjectName(QStringLiteral("updateMainButton"));
    // Without an address the button stays in its place but disabled, and its label tells the
    // reason. Quitting, skipping or dismissing is then what remains, depending on m_forced.
    main->setEnabled(canDownload);
    main->setDefault(true);
    main->setStyleSheet(QStringLiteral("background:%1;color:%2;padding:6px 16px;")
                            .arg(AppTheme::css(forced ? AppTheme::errorRed() : AppTheme::notice()),
                                 AppTheme::css(AppTheme::onAccent())));
    connect(main, &QPushButton::clicked, this, &UpdateDialog::startBackgroundUpdate);
    buttons->addWidget(main);
    layout->addLayout(buttons);
}

// A forced update cannot be waved away: Escape and the close button only stop a running download.
void UpdateDialog::reject()
{
    // An optional update may be dismissed. m_choice stays empty on this path, which is how show()
    // comes to return none instead of false.
    if (!m_forced) {
        QDialog::reject();
        return;
    }
    if (AppUpdateService::instance().isDownloading())
        AppUpdateService::instance().cancelDownload();
}

void UpdateDialog::skipToday()
{
    // Set before done(), which emits the finished signal that show() waits for. The dialog result
    // is Rejected here and after Escape alike; only m_choice tells the two apart.
    m_choice = false;
    StorageUtils::saveUpdateSkipToday(QString::number(DayKey::today()));
    done(QDialog::Rejected);
}

void UpdateDialog::startBackgroundUpdate()
{
    // An overlay already on screen is kept. A new one is made before the download starts, so that
    // it is connected to the service when the first status and progress signals come. A dialog
    // without a parent has no window to put an overlay over, and the download then runs without
    // one.
    if (!UpdateProgressHolder::isShown() && parentWidget())
        UpdateProgressHolder::show(applicationWindowOf(parentWidget()), PcUpdateStatus::Downloading, m_downloadUrl);
    AppUpdateService::instance().downloadUpdateInBackground(m_downloadUrl);
    m_choice = true;
    done(QDialog::Accepted);
}

// The two texts are taken by value because a coroutine outlives the call that started it: they are
// copied into its frame, whereas references could dangle after the first suspension.
QCoro::Task<std::optional<bool>> UpdateDialog::show(QWidget *context, bool forced, QString latest, QString notes)
{
    // A missing address becomes an empty string, the one form the constructor tests for.
    const QString url = WpConfigService::instance().platformDownloadUrl().value_or(QString());
    // The dialog is a child of the context's window and dies with it, which can happen during the
    // wait. The QPointer then turns null, and the check after the wait returns none instead of
    // touching a deleted dialog.
    QPointer dialog = new UpdateDialog(forced, latest, notes, url, context ? context->window() : nullptr);
    // The dialog goes only once its choice is read. One deleted on close went before the queued resumption
    // of its own finished signal was delivered, and the start-up waiting here never went on.
    co_await openUntilFinished(dialog);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<bool> choice = dialog->choice();
    dialog->deleteLater();
    co_return choice;
}
