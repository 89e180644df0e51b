/*
 * Shows the state of the update download as a child widget laid over the window. The constructor
 * copies the service's last progress and then follows its signals: a new status rebuilds the
 * content, while new progress only rewrites the widgets already there. rebuild() is the centre: it
 * drops the old content, builds the card or the panel for the current m_status, fills in the
 * progress and then places the result. Which label pointers are set depends on that build, so
 * showProgress() checks each of them for null.
 */
#include "features/update/update_progress_overlay.h"

#include "shared/theme/app_theme.h"
#include "features/update/app_update_service.h"
#include "features/update/update_progress_holder.h"
#include "shared/widgets/icon_pixmap.h"
#include "shared/widgets/text_button.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kCardWidth = 260;
constexpr int kPanelWidth = 400;
constexpr int kMargin = 20;
// The progress bar counts in thousandths, finer than the whole percents of the text.
constexpr int kBarSteps = 1000;
const char kExpand[] = R"(<path d="M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5" fill="none" stroke="C" stroke-width="2")"
                       R"( stroke-linecap="round" stroke-linejoin="round"/>)";

// Idle falls under the default and looks like a running download, here and in colourOf().
QString glyphOf(PcUpdateStatus status)
{
    switch (status) {
    case PcUpdateStatus::Ready:
        return QStringLiteral("✔");
    case PcUpdateStatus::Failed:
        return QStringLiteral("✖");
    default:
        return QStringLiteral("⬇");
    }
}

QColor colourOf(PcUpdateStatus status)
{
    switch (status) {
    case PcUpdateStatus::Ready:
        return AppTheme::success();
    case PcUpdateStatus::Failed:
        return AppTheme::errorRed();
    default:
        return AppTheme::notice();
    }
}

// Glyph and colour are fixed when the label is made, so a status change shows only through
// rebuild(). A finished panel holds two of these labels under the same object name, one in the
// header and one in the middle.
QLabel *statusIcon(PcUpdateStatus status, AppTheme::TextStyle style, QWidget *parent)
{
    QLabel *icon = TextLabel::sized(glyphOf(status), style, colourOf(status), parent, true);
    icon->setObjectName(QStringLiteral("statusIcon"));
    return icon;
}

// The primary button is filled with the accent colour; the other is flat, so that only the main
// action stands out.
QPushButton *button(const QString &text, bool primary, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setCursor(Qt::PointingHandCursor);
    if (primary)
        result->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                             " border-radius: 6px; padding: 5px 14px; }")
                                  .arg(AppTheme::css(AppTheme::accent()), AppTheme::css(AppTheme::onAccent())));
    else
        result->setFlat(true);
    return result;
}

} // namespace

UpdateProgressOverlay::UpdateProgressOverlay(QWidget *window, PcUpdateStatus status, const QString &downloadUrl)
    : QWidget(window)
    , m_downloadUrl(downloadUrl)
    , m_status(status)
{
    setObjectName(QStringLiteral("update_progress_overlay"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#update_progress_overlay { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::border())));
    const AppUpdateService &service = AppUpdateService::instance();
    // Signals report changes only. An overlay made in the middle of a download would show 0% until
    // the next one if it did not start from the service's last values.
    m_fraction = service.lastProgress();
    m_text = service.lastProgressText();
    // A status decides which widgets exist, so it needs a rebuild; the two progress signals below
    // only write into existing widgets. With `this` as the context object, the connections end
    // when the overlay is destroyed.
    connect(&service, &AppUpdateService::pcStatusChanged, this, [this](PcUpdateStatus next) {
        m_status = next;
        rebuild();
    });
    connect(&service, &AppUpdateService::pcProgressChanged, this, [this](double fraction) {
        m_fraction = fraction;
        showProgress();
    });
    connect(&service, &AppUpdateService::pcProgressTextChanged, this, [this](const QString &text) {
        m_text = text;
        showProgress();
    });
    // Must exist before rebuild(), which adds the content to it and measures it in place().
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The overlay is not part of the window's layout, so nothing moves it when the window changes
    // size. It watches the window's events to do that itself.
    window->installEventFilter(this);
    rebuild();
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    show();
    raise();
}

// Values outside 0 to 1 are cut to the ends: -0.2 gives "0%" and 1.3 gives "100%". In between,
// 0.125 becomes 12.5 and rounds to "13%". Rounding can also reach the ends early: 0.004 gives "0%"
// and 0.996 gives "100%".
QString UpdateProgressOverlay::percentText(double fraction)
{
    if (fraction <= 0)
        return QStringLiteral("0%");
    if (fraction >= 1)
        return QStringLiteral("100%");
    return QStringLiteral("%1%").arg(static_cast<int>(std::round(fraction * 100)));
}

// Idle counts as unfinished and therefore gets a progress bar, not buttons.
bool UpdateProgressOverlay::isFinished() const
{
    return m_status == PcUpdateStatus::Ready || m_status == PcUpdateStatus::Failed;
}

bool UpdateProgressOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Placing the overlay resizes and moves the overlay, not the window, so this does not trigger
    // itself. The event is only observed: the base class lets it go on to the window.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

// Progress and status live in members, not in the widgets, so switching between card and panel
// loses nothing.
void UpdateProgressOverlay::setFloating(bool floating)
{
    m_floating = floating;
    rebuild();
}

// The old content may hold the button whose click led here: it goes once that click is over.
void UpdateProgressOverlay::rebuild()
{
    if (m_content) {
        // Deletion is deferred, so the old content would stay a child for a while. Taking it off
        // its parent also removes it from m_layout at once; otherwise place() would measure the
        // old and the new content together.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // These four point into the content just dropped. They stay null unless the build below sets
    // them, which tells showProgress() what the current layout contains.
    m_cardText = nullptr;
    m_percent = nullptr;
    m_progressText = nullptr;
    m_bar = nullptr;
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    if (m_floating)
        buildCard();
    else
        buildPanel();
    // The order of these three calls matters. A hidden widget takes no room in a layout, so the
    // content is shown before it is measured; the texts are filled in first as well, because they
    // and the visibility of the progress text affect the height that place() computes.
    m_content->show();
    showProgress();
    place();
}

void UpdateProgressOverlay::buildCard()
{
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(12, 10, 12, 10);
    auto *line = new QHBoxLayout;
    line->addWidget(statusIcon(m_status, AppTheme::TextStyle::Body, m_content));
    m_cardText = TextLabel::create(QString(), AppTheme::TextStyle::Body, m_content);
    m_cardText->setObjectName(QStringLiteral("cardText"));
    // Together with the ignored size policy this keeps a long text from widening the card: the
    // label takes the width the icon and the expand button leave, and no more.
    m_cardText->setMinimumWidth(0);
    m_cardText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(m_cardText, 1);
    auto *expand = new QToolButton(m_content);
    expand->setObjectName(QStringLiteral("expandButton"));
    expand->setIcon(QIcon(IconPixmap::cached(kExpand, AppTheme::secondaryText(), 16)));
    expand->setToolTip(QStringLiteral("展开"));
    expand->setAutoRaise(true);
    connect(expand, &QToolButton::clicked, this, [this] { setFloating(false); });
    line->addWidget(expand);
    layout->addLayout(line);
    // The card has no room for details: a failure shows only its short text and buttons, while the
    // reason is left to the panel.
    if (!isFinished())
        buildProgress(false);
    else if (m_status == PcUpdateStatus::Ready)
        buildButtons(QStringLiteral("下次启动"), QStringLiteral("立刻更新"));
    else
        buildButtons(QStringLiteral("关闭"), QStringLiteral("重试"));
}

void UpdateProgressOverlay::buildPanel()
{
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(statusIcon(m_status, AppTheme::TextStyle::Heading, m_content));
    const QString title = m_status == PcUpdateStatus::Ready    ? QStringLiteral("更新已就绪")
                          : m_status == PcUpdateStatus::Failed ? QStringLiteral("下载失败")
                                                               : QStringLiteral("正在下载更新...");
    auto *titleLabel = TextLabel::create(title, AppTheme::TextStyle::Subtitle, m_content);
    titleLabel->setObjectName(QStringLiteral("panelTitle"));
    header->addWidget(titleLabel, 1);
    // Only a running download can be sent to the background. Idle shares the download title but
    // gets no such button, and a finished panel is closed with its dismiss button.
    if (!isFinished() && m_status != PcUpdateStatus::Idle) {
        auto *background = new TextButton(QStringLiteral("后台运行"), AppTheme::accent(), m_content);
        background->setObjectName(QStringLiteral("backgroundButton"));
        connect(background, &QAbstractButton::clicked, this, [this] { setFloating(true); });
        header->addWidget(background);
    }
    layout->addLayout(header);
    if (!isFinished()) {
        buildProgress(true);
        return;
    }
    const bool ready = m_status == PcUpdateStatus::Ready;
    layout->addWidget(statusIcon(m_status, AppTheme::TextStyle::DisplayLarge, m_content), 0,
                      Qt::AlignHCenter);
    if (ready) {
        layout->addWidget(TextLabel::create(QStringLiteral("更新文件已准备完毕"), AppTheme::TextStyle::BodyStrong, m_content),
                          0, Qt::AlignHCenter);
        layout->addWidget(TextLabel::coloured(QStringLiteral("可以选择立即重启更新，或下次启动时自动更新"),
                                              AppTheme::TextStyle::Caption, AppTheme::secondaryText(), m_content),
                          0, Qt::AlignHCenter);
        buildButtons(QStringLiteral("下次启动更新"), QStringLiteral("立刻更新"));
        return;
    }
    // Read from the service at each build, not kept here. When the service has no error to give, a
    // general sentence stands in.
    const std::optional<PcUpdateError> error = AppUpdateService::instance().lastError();
    auto *failure = TextLabel::coloured(error ? error->userMessage() : QStringLiteral("下载失败，请检查网络后重试"),
                                        AppTheme::TextStyle::Body, AppTheme::secondaryText(), m_content);
    failure->setObjectName(QStringLiteral("failureText"));
    failure->setWordWrap(true);
    failure->setAlignment(Qt::AlignCenter);
    layout->addWidget(failure);
    buildButtons(QStringLiteral("关闭"), QStringLiteral("重试"));
}

// Expects the caller to have given m_content its QVBoxLayout already, which the cast relies on.
// The card passes false because its own text carries the percentage; m_percent and m_progressText
// then stay null.
void UpdateProgressOverlay::buildProgress(bool withLine)
{
    auto *layout = static_cast<QVBoxLayout *>(m_content->layout());
    m_bar = new QProgressBar(m_content);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    layout->addWidget(m_bar);
    if (!withLine)
        return;
    auto *line = new QHBoxLayout;
    m_percent = TextLabel::create(QString(), AppTheme::TextStyle::Body, m_content);
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    m_progressText = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText(), m_content);
    m_progressText->setObjectName(QStringLiteral("progressText"));
    line->addWidget(m_percent);
    line->addStretch();
    line->addWidget(m_progressText);
    layout->addLayout(line);
}

// Called for a finished download only, so any status other than Ready means Failed here. Like
// buildProgress(), it appends to the vertical layout its caller has made.
void UpdateProgressOverlay::buildButtons(const QString &dismiss, const QString &action)
{
    auto *line = new QHBoxLayout;
    line->addStretch();
    QPushButton *dismissButton = button(dismiss, false, m_content);
    dismissButton->setObjectName(QStringLiteral("dismissButton"));
    // This removes the overlay itself. The button survives its own click because the holder defers
    // the deletion.
    connect(dismissButton, &QPushButton::clicked, this, [] { UpdateProgressHolder::hide(); });
    QPushButton *actionButton = button(action, true, m_content);
    actionButton->setObjectName(QStringLiteral("actionButton"));
    if (m_status == PcUpdateStatus::Ready)
        connect(actionButton, &QPushButton::clicked, this, [] { AppUpdateService::instance().restartWithUpdate(); });
    else
        connect(actionButton, &QPushButton::clicked, this, &UpdateProgressOverlay::retry);
    line->addWidget(dismissButton);
    line->addWidget(actionButton);
    static_cast<QVBoxLayout *>(m_content->layout())->addLayout(line);
}

void UpdateProgressOverlay::showProgress()
{
    const QString percent = percentText(m_fraction);
    if (m_cardText) {
        // The percentage appears in the card text only while the download is unfinished.
        const QString text = m_status == PcUpdateStatus::Ready    ? QStringLiteral("更新已就绪")
                             : m_status == PcUpdateStatus::Failed ? QStringLiteral("下载失败")
                                                                  : QStringLiteral("下载更新 %1...").arg(percent);
        m_cardText->setText(text);
    }
    if (m_percent)
        m_percent->setText(percent);
    if (m_progressText) {
        m_progressText->setText(m_text);
        // An empty progress text is hidden, not just blank, so it takes no room in the line.
        m_progressText->setVisible(!m_text.isEmpty());
    }
    if (!m_bar)
        return;
    // A range of 0 to 0 makes QProgressBar show a busy animation. That is used at the two ends,
    // where no share can be drawn: before any progress is known and after the last of it has
    // arrived.
    const bool determinate = m_fraction > 0 && m_fraction < 1;
    m_bar->setRange(0, determinate ? kBarSteps : 0);
    // Truncated where percentText() rounds: 0.3725 sets the bar to 372 of 1000 and the label to
    // "37%".
    if (determinate)
        m_bar->setValue(static_cast<int>(m_fraction * kBarSteps));
}

void UpdateProgressOverlay::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const int width = m_floating ? kCardWidth : kPanelWidth;
    // The width comes first because wrapped text decides the height from it. heightForWidth() is
    // not positive when nothing in the layout depends on the width, and the size hint is used
    // then.
    setFixedWidth(width);
    const int height = m_layout->heightForWidth(width) > 0 ? m_layout->heightForWidth(width) : sizeHint().height();
    setFixedHeight(height);
    // In a window of 1000 by 700, a card 90 high goes to (720, 590), 20 pixels from the right and
    // bottom edges; a panel 200 high goes to (300, 250), the middle.
    if (m_floating)
        move(window->width() - width - kMargin, window->height() - height - kMargin);
    else
        move((window->width() - width) / 2, (window->height() - height) / 2);
    // Widgets added to the window since the last placement would otherwise lie above the overlay.
    raise();
}

// A retry after a failure starts from nothing; without an address there is nothing to download again.
void UpdateProgressOverlay::retry()
{
    AppUpdateService &service = AppUpdateService::instance();
    // Runs before the new download is requested, so that it clears what the failed one left and
    // not what the next one writes. The address is the one given when the overlay was made.
    service.cleanupPartialDownload();
    if (!m_downloadUrl.isEmpty())
        service.downloadUpdateInBackground(m_downloadUrl);
}
