/*
 * Shows a foldable settings card and runs the set-up behind its switch. The fields hold the state
 * and showState() redraws the widgets from them, so a handler changes fields first and then calls
 * it. Switching on leads through the token, the download if the client is missing, a trial run and
 * the configuration to the stored switch; switching off stores that and deletes the configuration.
 * These steps are coroutines that can outlive the card, so they hold a QPointer and test it after
 * a wait before they touch a member.
 */
#include "features/settings/mcp_setup_card.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/floating_note.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/storage_utils.h"
#include "features/settings/mcp_client_install.h"
#include "features/settings/mcp_client_setup.h"
#include "features/settings/settings_rows.h"
#include "shared/widgets/clamped_label.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/toggle_switch.h"
#include "shared/widgets/tool_tip_text.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kFailurePrefix = QStringLiteral("AI 分析开启失败：");

} // namespace

// The card opens in its stored state. The busy and downloading flags start false, so a card stored
// as on shows as ready at once, without running the client again.
McpSetupCard::McpSetupCard(QWidget *parent)
    : QFrame(parent)
    , m_enabled(StorageUtils::getMcpEnabled())
    , m_expanded(StorageUtils::getMcpExpanded())
    , m_version(StorageUtils::getMcpVersion())
    , m_configPath(StorageUtils::getMcpConfigPath())
{
    setObjectName(QStringLiteral("mcpCard"));
    // The selector names this frame alone; a bare QFrame rule would also draw the border around
    // the labels inside, since QLabel is a QFrame.
    setStyleSheet(QStringLiteral("#mcpCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::border())));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->addWidget(buildHeader());
    layout->addWidget(buildBody());
    // Must come after both build methods, which create the widgets it writes to.
    showState();
}

QWidget *McpSetupCard::buildHeader()
{
    // The whole header is one button, so a click anywhere on it folds or unfolds the card.
    auto *header = new QPushButton(this);
    header->setObjectName(QStringLiteral("mcpHeader"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"));
    connect(header, &QPushButton::clicked, this, &McpSetupCard::toggleExpanded);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tile = TextLabel::styled(QStringLiteral("AI"),
                                   QStringLiteral("background: %1; color: %2; border-radius: 6px; font-weight: 600;")
                                       .arg(AppTheme::css(AppTheme::accentTint()), AppTheme::css(AppTheme::accent())),
                                   header, Qt::AlignCenter);
    tile->setFixedSize(26, 26);
    layout->addWidget(tile);
    layout->addWidget(TextLabel::create(QStringLiteral("AI 分析 (MCP)"), AppTheme::TextStyle::Subtitle, header), 1);
    m_arrow = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText(), header);
    m_arrow->setObjectName(QStringLiteral("mcpArrow"));
    layout->addWidget(m_arrow);
    // Lets the mouse reach the button beneath the labels. The loop finds only labels that exist
    // already, so it has to follow the last one added.
    for (QLabel *label : header->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // QPushButton sizes itself by its own text and icon, not by a layout placed in it. With no
    // text of its own it could come out too low for the labels.
    header->setMinimumHeight(layout->sizeHint().height());
    return header;
}

QWidget *McpSetupCard::buildBody()
{
    m_body = new QWidget(this);
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(Divider::horizontal(m_body));
    m_switch = new ToggleSwitch(m_body);
    m_switch->setObjectName(QStringLiteral("mcpSwitch"));
    // Connected to clicked, not toggled: showState() calls setChecked(), which emits toggled, and
    // that would start a set-up without the user.
    connect(m_switch, &QAbstractButton::clicked, this, [this] {
        // The switch shows the card's state, never its own: a click only asks for the change.
        m_switch->setChecked(m_enabled);
        // While a set-up is busy a click only puts the switch back.
        if (!m_busy)
            toggle(!m_enabled);
    });
    layout->addWidget(SettingsRows::row(
        SettingsRows::titleAndNote(QStringLiteral("开启 AI 分析"),
                                   QStringLiteral("下载 MCP 客户端并生成配置，让本地 AI（Claude / Cursor / workbuddy）"
                                                  "读取你的持仓数据进行分析")),
        m_switch));

    // The rows for download, busy, ready and copy are built once; showState() decides which of
    // them can be seen.
    m_downloadRow = new QWidget(m_body);
    auto *downloadLayout = new QVBoxLayout(m_downloadRow);
    downloadLayout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QProgressBar(m_downloadRow);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    m_downloadText = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText(), m_downloadRow);
    m_downloadText->setObjectName(QStringLiteral("mcpDownloadText"));
    downloadLayout->addWidget(m_bar);
    downloadLayout->addWidget(m_downloadText);
    layout->addWidget(m_downloadRow);

    m_busyRow = new QWidget(m_body);
    auto *busyLayout = new QHBoxLayout(m_busyRow);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->addWidget(new Spinner(m_busyRow, 16));
    busyLayout->addWidget(TextLabel::coloured(QStringLiteral("正在解压 / 初始化 MCP 客户端..."),
                                              AppTheme::TextStyle::Caption, AppTheme::secondaryText(), m_busyRow),
                          1);
    layout->addWidget(m_busyRow);

    m_readyRow = new QWidget(m_body);
    auto *readyLayout = new QHBoxLayout(m_readyRow);
    readyLayout->setContentsMargins(0, 0, 0, 0);
    readyLayout->addWidget(TextLabel::coloured(QStringLiteral("✔"), AppTheme::TextStyle::Body, AppTheme::success(), m_readyRow));
    // A long configuration path is held to one line here; showState() puts the whole text in the
    // tool tip.
    m_readyText = new ClampedLabel(QString(), 1, m_readyRow);
    m_readyText->setObjectName(QStringLiteral("mcpReadyText"));
    m_readyText->setColor(AppTheme::success());
    readyLayout->addWidget(m_readyText, 1);
    layout->addWidget(m_readyRow);

    m_copyRow = new QWidget(m_body);
    auto *copyLayout = new QHBoxLayout(m_copyRow);
    copyLayout->setContentsMargins(0, 0, 0, 0);
    auto *copy = new QPushButton(QStringLiteral("❐ 复制配置"), m_copyRow);
    copy->setObjectName(QStringLiteral("mcpCopyButton"));
    copy->setCursor(Qt::PointingHandCursor);
    connect(copy, &QPushButton::clicked, this, &McpSetupCard::copyConfig);
    copyLayout->addWidget(copy);
    auto *hint = TextLabel::coloured(
        QStringLiteral("把配置粘贴到 AI 客户端的 MCP 设置中（.mcp.json），然后说\"分析我的持仓\""),
        AppTheme::TextStyle::Caption, AppTheme::secondaryText(), m_copyRow);
    hint->setWordWrap(true);
    copyLayout->addWidget(hint, 1);
    layout->addWidget(m_copyRow);
    return m_body;
}

void McpSetupCard::showState()
{
    m_arrow->setText(m_expanded ? QStringLiteral("▲") : QStringLiteral("▼"));
    m_body->setVisible(m_expanded);
    m_switch->setChecked(m_enabled);
    m_downloadRow->setVisible(m_downloading);
    // The conversion cuts off the fraction, so 0.999 shows as 99 and 100 appears only when all
    // bytes are in.
    m_bar->setValue(int(m_progress * 100));
    m_downloadText->setText(QStringLiteral("正在下载 MCP 客户端 %1%...").arg(int(m_progress * 100)));
    // A download is part of a busy set-up, so both flags are true then; the first test keeps the
    // two rows from showing together.
    m_busyRow->setVisible(!m_downloading && m_busy);
    const bool ready = m_enabled && !m_busy;
    m_readyRow->setVisible(ready);
    const QString head = QStringLiteral("已就绪（") + m_version + QStringLiteral("）");
    // Joined with + because the version and path are outside text: a "%1" in them stays as it is.
    const QString text = m_configPath.isEmpty() ? head : head + QStringLiteral("· 配置：") + m_configPath;
    m_readyText->setText(text);
    m_readyText->setToolTip(ToolTipText::plain(text));
    m_copyRow->setVisible(ready && !m_configPath.isEmpty());
}

// Only how the card is shown: a fold that is not stored costs the user one click at the next start.
void McpSetupCard::toggleExpanded()
{
    m_expanded = !m_expanded;
    showState();
    StorageUtils::setMcpExpanded(m_expanded);
}

// Switched on, the switch is stored only when the set-up has succeeded, so a page closed midway or a
// failed set-up never leaves it stored as on.
QCoro::Task<> McpSetupCard::toggle(bool enabled)
{
    // Set before the work starts, so the switch moves at once; a failed set-up moves it back.
    m_enabled = enabled;
    showState();
    if (enabled) {
        co_await setUp();
        co_return;
    }
    const QPointer<McpSetupCard> guard(this);
    const StorageUtils::Written stored = co_await StorageUtils::setMcpEnabled(false);
    if (!guard)
        co_return;
    // Runs whether or not the switch could be stored, so the configuration is gone even when the
    // message below has to say that the card will start as on.
    co_await cleanUp();
    if (!stored)
        showMessage(QStringLiteral("AI 分析已关闭，但未能保存到本机：%1。下次启动时仍显示为开启")
                        .arg(stored.error()));
}

QCoro::Task<> McpSetupCard::setUp()
{
    const QPointer<McpSetupCard> guard(this);
    const std::optional<QString> token = co_await StorageUtils::getToken();
    if (!guard)
        co_return;
    // Without a token no usable configuration can be written, so this stops before the download.
    // Nothing was stored as on, so resetting the field is enough.
    if (!token || token->isEmpty()) {
        showMessage(QStringLiteral("请先登录沃尼手账后再开启 AI 分析"));
        m_enabled = false;
        showState();
        co_return;
    }
    // Stays true through the download, the trial run and the writing of the configuration; each
    // way out below that still has the card clears it.
    m_busy = true;
    showState();
    if (!McpClientSetup::isInstalled()) {
        const bool installed = co_await download();
        // download() has already shown the failure and reset the card through fail().
        if (!guard || !installed)
            co_return;
    }
    // A client that does not start or answer in time is removed with its folder: the next switch-on
    // downloads it again instead of trying the same broken files.
    QProcess process;
    process.setProgram(McpClientSetup::clientPath());
    process.setArguments({QStringLiteral("--version")});
    // A client that reads its input meets the end of it at once instead of waiting for text that
    // will not come.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    const bool started = co_await EndsAtExit::started(process);
    // Returning destroys the process object, and QProcess kills a program that is still running.
    if (!guard)
        co_return;
    if (!started) {
        McpClientSetup::removeClient();
        fail(kFailurePrefix + QStringLiteral("MCP 客户端无法启动"));
        co_return;
    }
    const bool finished = co_await EndsAtExit::finished(process, McpClientInstall::limits().check);
    // After the kill its end is awaited too, because Windows does not delete a program file that
    // is still running. `finished` keeps its false, so the test below still counts the run as
    // failed.
    if (!finished) {
        process.kill();
        co_await EndsAtExit::finished(process, McpClientInstall::limits().check);
    }
    if (!guard)
        co_return;
    // The exit code means something only after a normal exit, so a crash is tested for separately.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        McpClientSetup::removeClient();
        showMessage(QStringLiteral("MCP 客户端不可用，请检查下载地址后重试"));
        m_enabled = false;
        m_busy = false;
        showState();
        co_return;
    }
    // Written only once the client has proved that it runs. If this fails the client stays
    // installed, and the next switch-on skips the download.
    if (const auto written = McpClientSetup::writeConfig(*token); !written) {
        fail(kFailurePrefix + written.error());
        co_return;
    }
    // The version is whatever the client printed on standard output, less the space around it:
    // "1.4.0" and a line end become "1.4.0".
    m_version = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    m_configPath = McpClientSetup::configPath();
    m_busy = false;
    showState();
    // The three reach the file together, on the preferences' own thread; the card may be gone by then.
    StorageUtils::setMcpVersion(m_version);
    // Neither this nor the version is awaited: a QCoro task starts when it is called and runs on
    // without its handle. Only the switch's result is waited for, as it decides the message.
    StorageUtils::setMcpConfigPath(m_configPath);
    const StorageUtils::Written stored = co_await StorageUtils::setMcpEnabled(true);
    if (!guard)
        co_return;
    // The client works for this session all the same, so the card stays on and only the message
    // differs.
    if (!stored) {
        showMessage(QStringLiteral("AI 分析已就绪（%1），但未能保存到本机：%2。下次启动时需重新开启")
                        .arg(m_version, stored.error()));
        co_return;
    }
    showMessage(QStringLiteral("AI 分析已就绪（") + m_version + QStringLiteral("），配置已生成"));
}

// Installs the client; false, with the failure shown, when that did not work or the page was closed
// meanwhile (which ends the download).
QCoro::Task<bool> McpSetupCard::download()
{
    const QPointer<McpSetupCard> guard(this);
    m_downloading = true;
    m_progress = 0;
    showState();
    McpClientInstall install;
    // With the card as receiver, Qt drops this connection when the card is destroyed, so no
    // progress reaches a card that is gone.
    connect(&install, &McpClientInstall::progress, this, &McpSetupCard::showDownloadProgress);
    connect(&install, &McpClientInstall::unpacking, this, [this] {
        // The busy flag is still set by setUp(), so clearing this one swaps the progress bar for
        // the spinner.
        m_downloading = false;
        showState();
    });
    // Queued, so that the abort comes from the event loop. Called directly, it could resume this
    // coroutine in the middle of the card's destruction.
    connect(this, &QObject::destroyed, &install, &McpClientInstall::abort, Qt::QueuedConnection);
    const std::expected<void, QString> installed = co_await install.run();
    // Whatever the result, there is no card left to show it, and setUp() stops on the same test.
    if (!guard)
        co_return false;
    m_downloading = false;
    showState();
    if (!installed) {
        fail(kFailurePrefix + installed.error());
        co_return false;
    }
    co_return true;
}

void McpSetupCard::showDownloadProgress(qint64 received, qint64 total)
{
    // A total below 1 means the size is not known, and the bar stays at 0, which also avoids a
    // division by zero. Otherwise 50 of 200 bytes give 0.25, shown as 25%, and more bytes than
    // announced are held at 1.
    m_progress = total >= 1 ? qBound(0.0, double(received) / double(total), 1.0) : 0.0;
    showState();
}

QCoro::Task<> McpSetupCard::cleanUp()
{
    // Only the configuration goes. The client program stays, so switching on again needs no
    // download.
    QFile::remove(McpClientSetup::configPath());
    m_version.clear();
    m_configPath.clear();
    showState();
    StorageUtils::setMcpVersion(QString());
    StorageUtils::setMcpConfigPath(QString());
    // The body waits for nothing, so this statement is what makes it a coroutine; without it the
    // function would have to return a Task itself.
    co_return;
}

void McpSetupCard::copyConfig()
{
    // Read from disk at each click, so the clipboard gets the file as it is now. When it cannot be
    // opened, the clipboard keeps its content and no message appears.
    QFile file(m_configPath);
    if (m_configPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
    showMessage(QStringLiteral("配置已复制，粘贴到你的 AI 客户端 MCP 配置中即可"));
}

// The common way out for a failed set-up: all three flags are cleared, so no progress row stays
// visible, and the switch is stored as off. The version and path may keep older values, but their
// rows are hidden while the card is off.
void McpSetupCard::fail(const QString &message)
{
    m_enabled = false;
    m_busy = false;
    m_downloading = false;
    showState();
    StorageUtils::setMcpEnabled(false);
    showMessage(message);
}

void McpSetupCard::showMessage(const QString &text)
{
    FloatingNote::show(this, text, 3s);
}
