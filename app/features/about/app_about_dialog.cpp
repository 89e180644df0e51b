/*
 * Builds the About window as one scrolling column of cards and runs the actions behind its
 * clickable rows. The constructor stacks a header over the content, and the build methods assemble
 * cards from shared row helpers, so spacing and label names stay the same across them. Clicks
 * start member functions, two of which are coroutines that go on after the click handler has
 * returned. The update check shares the remote configuration service with the version labels: it
 * fetches, redraws the latest version, then either shows a short note or opens the update dialog.
 */
#include "features/about/app_about_dialog.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/floating_note.h"
#include "core/services/wp_config_service.h"
#include "core/utils/clock.h"
#include "core/utils/time_limit.h"
#include "features/about/product_contacts.h"
#include "features/update/update_dialog.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/blocking_progress_dialog.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/text_label.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kProductName = QStringLiteral("沃尼手账");
const QString kCheckFailed = QStringLiteral("检查更新失败，请检查网络后重试");

// The texts are UTF-8 bytes, so readers must convert them with QString::fromUtf8, as
// buildFeatureCard does.
struct Feature
{
    const char *glyph;
    const char *title;
    const char *subtitle;
};

// The table order is the order on screen; a new entry becomes a new row without other changes.
const Feature kFeatures[] = {
    {"▤", "多账户管理", "支持同时管理多个交易账户"},
    {"✎", "写复盘日记", "记录每日交易思路与市场分析"},
    {"✦", "悟道笔记", "沉淀投资感悟与交易心得"},
    {"☑", "买卖条件", "自定义买卖条件，辅助交易决策"},
    {"♪", "智能提醒", "复盘提醒、止损位提醒等多种通知"},
};

// One entry is one paragraph. buildDisclaimerCard joins them with a blank line between, so the
// entries carry no line breaks of their own.
const char *const kDisclaimer[] = {
    "本软件旨在为用户提供一个记录股票投资交易日志的工具，以便用户能够方便地记录和查看自己的投资活动。然而，请注意以下几点：",
    "1.本软件仅为用户提供投资交易记录的功能，不涉及实际的股票交易。用户在本软件中输入的买卖股票记录仅用于记录和查看，不会实际进行交易操作。",
    "2.本软件不对用户在投资交易中的任何损失或盈利负责。用户应自行承担投资交易的风险，并根据自己的判断和决策进行投资。",
    "3.本软件提供的股票信息和数据仅供参考，不构成投资建议。用户应自行进行研究和分析，并在进行投资决策前咨询专业的金融顾问或经纪人。",
    "4.本软件的功能和数据可能会受到市场波动、技术故障或其他因素的影响，可能会出现延迟、错误或不准确的情况。用户应自行判断和核实相关信息的准确性，并对因使用本软件而产生的任何损失或损害负责。",
    "5.本软件可能会链接到第三方网站或服务，但不对这些第三方网站或服务的内容、准确性、可靠性或安全性负责。用户应自行承担使用第三方网站或服务的风险。",
    "请在使用本软件之前仔细阅读并理解以上免责声明。如果您不同意本声明的任何内容，请不要使用本软件。如果您继续使用本软件，即表示您已阅读、理解并同意接受本声明的全部内容。",
};

// The longest time the spinner of checkUpdate waits for the fetch.
constexpr std::chrono::milliseconds kCheckLimit = 10s;

// Takes the shared pointer by value, so the coroutine frame owns a share of the flag. When the
// time limit has passed and checkUpdate has already finished, a late answer still writes into live
// memory. The flag stays false until the fetch has answered.
QCoro::Task<> fetchInto(std::shared_ptr<bool> result)
{
    *result = co_await WpConfigService::instance().fetchRemoteConfig();
}

// A named handler for dialog actions that only close: it pops the dialog without handing over a
// result.
void closeDialog(OverlayDialog &dialog)
{
    dialog.pop();
}

// Resolves against the folder of the executable and not the working directory, so the images are
// found wherever the program is started from.
QString assetPath(const QString &relative)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative;
}

// Returns a card that already holds its heading. Callers append rows to the card's layout and rely
// on it being a QVBoxLayout: they cast it without a check, so another layout type here would break
// them.
QFrame *sectionCard(const QString &glyph, const QString &title, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("aboutCard"));
    // The id selector keeps the border and background on the card itself; a bare rule would be
    // inherited by the labels and rows inside it.
    card->setStyleSheet(QStringLiteral("#aboutCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::border())));
    auto *layout = new QVBoxLayout(card);
    // No side margins: the rows bring their own, which lets the hover colour of a link row reach
    // across the full width of the card.
    layout->setContentsMargins(0, 12, 0, 6);
    layout->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 16, 6);
    head->addWidget(TextLabel::coloured(glyph, AppTheme::TextStyle::BodyStrong, AppTheme::accent(), card));
    head->addWidget(TextLabel::create(title, AppTheme::TextStyle::BodyStrong, card), 1);
    layout->addLayout(head);
    return card;
}

// A one-pixel line indented 64 on the left and 14 on the right.
QWidget *indentedDivider(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    // 64 is the row's left margin of 16, its icon of 36 and its spacing of 12, so the line starts
    // exactly under the row titles; 14 is the row's right margin. Change these together with
    // fillRow.
    layout->setContentsMargins(64, 0, 14, 0);
    auto *line = new QFrame(holder);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::css(AppTheme::divider())));
    layout->addWidget(line);
    return holder;
}

// Icon, title and grey text; `mark` (may be empty) sits at the right.
void fillRow(QWidget *row, const QString &glyph, const QString &title, const QString &subtitle, const QString &mark,
             bool wrap)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 14, 8);
    layout->setSpacing(12);
    auto *icon = TextLabel::styled(glyph,
                                   QStringLiteral("background: %1; color: %2; border-radius: 8px;")
                                       .arg(AppTheme::css(AppTheme::accentTint()), AppTheme::css(AppTheme::accent())),
                                   row, Qt::AlignCenter);
    // The fixed square keeps the titles of all rows in one column, whatever the width of the
    // glyph.
    icon->setFixedSize(36, 36);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = TextLabel::create(title, AppTheme::TextStyle::Body, row);
    // The object names let a caller find a label again after the row is built; buildFeatureCard
    // looks up "rowSubtitle" to update it later.
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(titleLabel);
    auto *subtitleLabel = TextLabel::coloured(subtitle, AppTheme::TextStyle::Caption, AppTheme::secondaryText(), row);
    subtitleLabel->setObjectName(QStringLiteral("rowSubtitle"));
    subtitleLabel->setWordWrap(wrap);
    texts->addWidget(subtitleLabel);
    layout->addLayout(texts, 1);
    if (!mark.isEmpty())
        layout->addWidget(TextLabel::coloured(mark, AppTheme::TextStyle::Body, AppTheme::faintText(), row));
    // Mouse events pass through the labels to the row beneath. Without this a label could take the
    // hover or the click that is meant for the button of linkRow.
    for (auto *label : row->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A row that only informs: no mark and no action, and its subtitle may wrap over several lines.
QWidget *plainRow(const QString &glyph, const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *row = new QWidget(parent);
    fillRow(row, glyph, title, subtitle, QString(), true);
    return row;
}

// Draws the logo on a rounded gradient square, `size` being the logical edge length.
QPixmap roundedLogo(int size)
{
    // Twice the pixels at a device ratio of 2 keeps the picture sharp on dense screens. For size
    // 72 the canvas has 144 by 144 pixels, while the painter still works in coordinates from 0 to
    // 72.
    QPixmap canvas(size * 2, size * 2);
    canvas.setDevicePixelRatio(2);
    // A new pixmap has undefined content; the corners outside the rounded square must be cleared
    // to stay see-through.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size, size);
    gradient.setColorAt(0, AppTheme::accent());
    gradient.setColorAt(1, AppTheme::deepBlue());
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, size, size), 16, 16);
    painter.fillPath(square, gradient);
    // If the image can't be loaded, the plain gradient square is returned. Otherwise it is drawn
    // with a margin of 10 on each side, so at size 72 it fills 52 by 52.
    const QPixmap logo(assetPath(QStringLiteral("assets/icons/about_logo.png")));
    if (!logo.isNull())
        painter.drawPixmap(QRect(10, 10, size - 20, size - 20), logo);
    return canvas;
}

} // namespace

// Completes when pushPageOrDialog does, and gives no value back. The limits passed along are 560
// wide and 700 high.
QCoro::Task<> AppAboutDialog::open(QWidget *context)
{
    OverlayDialog::PanelConstraints constraints;
    constraints.maxWidth = 560;
    constraints.maxHeight = 700;
    constraints.fill = true;
    co_await pushPageOrDialog(context, new AppAboutDialog, constraints);
}

AppAboutDialog::AppAboutDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AppAboutDialog"));
    // The palette's Window colour set below is painted only because the widget fills its own
    // background.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::subtleBackground());
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    // The stretch factor gives the content all the height that the header leaves.
    layout->addWidget(buildContent(), 1);
}

QWidget *AppAboutDialog::buildHeader()
{
    auto *bar = new PageAppBar(QStringLiteral("ⓘ  关于我们"));
    bar->setLeading(PageAppBar::Leading::None);
    bar->addCloseButton();
    return bar;
}

QWidget *AppAboutDialog::buildContent()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("aboutScroll"));
    // The column follows the width of the viewport, so wrapped texts reflow instead of needing a
    // horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget(scroll);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(buildIntro(column));
    layout->addWidget(buildFeatureCard(column));
    layout->addWidget(buildContactCard(column));
    layout->addWidget(buildLegalCard(column));
    layout->addWidget(buildDisclaimerCard(column));
    // Takes up spare height when the window is taller than the cards, which would otherwise be
    // spread apart.
    layout->addStretch();
    scroll->setWidget(column);
    return scroll;
}

QWidget *AppAboutDialog::buildIntro(QWidget *parent)
{
    auto *intro = new QWidget(parent);
    auto *layout = new QVBoxLayout(intro);
    layout->setSpacing(4);
    auto *logo = TextLabel::plain({}, intro);
    logo->setPixmap(roundedLogo(72));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::create(kProductName, AppTheme::TextStyle::TitleLarge, intro), 0, Qt::AlignHCenter);
    // When the service has no installed version, the label falls back to "v1.0.0". checkUpdate
    // tests the service's value and not this label, so the fallback never enters a comparison.
    const QString installed = WpConfigService::instance().localAppVersion();
    auto *version = TextLabel::coloured(QStringLiteral("v") + (installed.isEmpty() ? QStringLiteral("1.0.0") : installed),
                                        AppTheme::TextStyle::Body, AppTheme::accent(), intro);
    version->setObjectName(QStringLiteral("installedVersion"));
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::coloured(QStringLiteral("专业股票交易记录与复盘分析工具"), AppTheme::TextStyle::Caption,
                                          AppTheme::secondaryText(), intro),
                      0, Qt::AlignHCenter);
    return intro;
}

QWidget *AppAboutDialog::buildFeatureCard(QWidget *parent)
{
    QFrame *card = sectionCard(QStringLiteral("★"), QStringLiteral("功能介绍"), parent);
    // Holds because sectionCard installs a QVBoxLayout on each card.
    auto *layout = static_cast<QVBoxLayout *>(card->layout());
    for (const Feature &feature : kFeatures)
        layout->addWidget(plainRow(QString::fromUtf8(feature.glyph), QString::fromUtf8(feature.title),
                                   QString::fromUtf8(feature.subtitle), card));
    layout->addWidget(indentedDivider(card));
    // linkRow creates the row as a child of the dialog; adding it to the card's layout below moves
    // it under the card. The subtitle starts empty and is filled by refreshLatestVersion.
    QWidget *check = linkRow(QStringLiteral("⟳"), QStringLiteral("检查更新"), QString(), QStringLiteral("›"),
                             QStringLiteral("checkUpdateRow"), [this] { checkUpdate(); });
    // Must be set before refreshLatestVersion runs, which uses the pointer without a check. The
    // lookup depends on the label name given in fillRow.
    m_latestVersion = check->findChild<QLabel *>(QStringLiteral("rowSubtitle"));
    refreshLatestVersion();
    layout->addWidget(check);
    return card;
}

QWidget *AppAboutDialog::buildContactCard(QWidget *parent)
{
    // The click handlers below capture a copy, since this local is gone by the time a row is
    // clicked.
    const ProductContacts contacts = ProductContacts::current();
    QFrame *card = sectionCard(QStringLiteral("☎"), QStringLiteral("联系与支持"), parent);
    auto *layout = static_cast<QVBoxLayout *>(card->layout());
    layout->addWidget(linkRow(QStringLiteral("⌂"), QStringLiteral("官方网站"), contacts.website, QStringLiteral("↗"),
                              QStringLiteral("websiteRow"), [this, contacts] { launchUrl(contacts.website); }));
    layout->addWidget(linkRow(QStringLiteral("✉"), QStringLiteral("商务合作"), contacts.email, QStringLiteral("❐"),
                              QStringLiteral("emailRow"), [this] { copyEmail(); }));
    layout->addWidget(indentedDivider(card));
    layout->addWidget(linkRow(QStringLiteral("☺"), QStringLiteral("会员客服"), QStringLiteral("联系客服"),
                              QStringLiteral("↗"), QStringLiteral("kefuRow"), [this] { showKefu(); }));
    layout->addWidget(indentedDivider(card));
    layout->addWidget(linkRow(QStringLiteral("❏"), QStringLiteral("使用手册"), QStringLiteral("查看帮助文档"),
                              QStringLiteral("↗"), QStringLiteral("manualRow"),
                              [this, contacts] { launchUrl(contacts.manual); }));
    return card;
}

QWidget *AppAboutDialog::buildLegalCard(QWidget *parent)
{
    QFrame *card = sectionCard(QStringLiteral("§"), QStringLiteral("法律信息"), parent);
    auto *layout = static_cast<QVBoxLayout *>(card->layout());
    // The year is read when the card is built, so a window left open over New Year keeps the old
    // one.
    QWidget *copyright = plainRow(QStringLiteral("©"), QStringLiteral("版权声明"),
                                  QStringLiteral("Copyright © %1 %2 版权所有").arg(Clock::today().year()).arg(kProductName),
                                  card);
    copyright->setObjectName(QStringLiteral("copyrightRow"));
    layout->addWidget(copyright);
    layout->addWidget(indentedDivider(card));
    layout->addWidget(plainRow(QStringLiteral("!"), QStringLiteral("免责声明"),
                               QStringLiteral("本软件仅供学习交流使用，不构成任何投资建议。股市有风险，投资需谨慎。"), card));
    layout->addWidget(indentedDivider(card));
    layout->addWidget(
        plainRow(QStringLiteral("№"), QStringLiteral("程序备案"), ProductContacts::current().filingNumber, card));
    return card;
}

QWidget *AppAboutDialog::buildDisclaimerCard(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("disclaimerCard"));
    card->setStyleSheet(QStringLiteral("#disclaimerCard { background: %1; border-radius: 12px; }")
                            .arg(AppTheme::css(AppTheme::cautionBackground())));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(TextLabel::coloured(QStringLiteral("⚠ 免责声明"), AppTheme::TextStyle::BodyStrong,
                                          AppTheme::caution(), card));
    // The paragraphs go into a single label, so they wrap and scroll as one text.
    QStringList paragraphs;
    for (const char *paragraph : kDisclaimer)
        paragraphs << QString::fromUtf8(paragraph);
    auto *text = TextLabel::coloured(paragraphs.join(QStringLiteral("\n\n")), AppTheme::TextStyle::Caption,
                                     AppTheme::secondaryText(), card);
    text->setObjectName(QStringLiteral("disclaimerText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    return card;
}

// Makes a flat button laid out like a plain row. The button owns its labels, and `objectName`
// identifies the row from outside.
QWidget *AppAboutDialog::linkRow(const QString &glyph, const QString &title, const QString &subtitle,
                                 const QString &mark, const QString &objectName, std::function<void()> action)
{
    auto *row = new QPushButton(this);
    row->setObjectName(objectName);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"
                                      "QPushButton:hover { background: %1; }")
                           .arg(AppTheme::css(AppTheme::hoverBackground())));
    // A push button takes its size hint from its own text and icon, of which it has none here, and
    // not from a layout put inside it. The minimum height is therefore copied from the layout, or
    // the row would collapse. The subtitle doesn't wrap, so this height doesn't depend on the
    // width.
    fillRow(row, glyph, title, subtitle, mark, false);
    row->setMinimumHeight(row->layout()->sizeHint().height());
    // With the dialog as context object the connection ends when the dialog is destroyed, so no
    // action runs on a dead `this`.
    connect(row, &QPushButton::clicked, this, std::move(action));
    return row;
}

// Redraws from the service's current value; called once while building and again after each check
// that the dialog outlives.
void AppAboutDialog::refreshLatestVersion()
{
    m_latestVersion->setText(QStringLiteral("最新版本 ") + WpConfigService::instance().latestAppVersion());
}

// Started from a click that drops the returned task, so it runs on by itself and the dialog may be
// closed while it waits. After the wait, members may be used only once the guard has been tested.
QCoro::Task<> AppAboutDialog::checkUpdate()
{
    const QPointer<AppAboutDialog> guard(this);
    // The spinner is a child of the dialog and can be destroyed with it during the wait, hence a
    // tracking pointer of its own.
    QPointer<BlockingProgressDialog> spinner = new BlockingProgressDialog(QStringLiteral("正在检查更新..."), this);
    spinner->open();
    WpConfigService &config = WpConfigService::instance();
    // The fetch is not cancelled at the limit: it may still land later and is shown on the next redraw.
    auto fetched = std::make_shared<bool>(false);
    // The flag, and not the task, carries the answer out, because the task itself is handed over
    // to the time limit.
    QCoro::Task<> fetch = fetchInto(fetched);
    const bool inTime = co_await TimeLimit::await(std::move(fetch), kCheckLimit);
    // Comes before the guard test, so a spinner that still exists is removed on each path.
    if (spinner) {
        spinner->pop();
        spinner->deleteLater();
    }
    if (!guard)
        co_return;
    // Done for a failed check too: the label shows whatever version the service holds now.
    refreshLatestVersion();
    // Without the installed version no comparison is possible: saying "up to date" would be a guess.
    const bool usable = inTime && *fetched && config.lastFetchOk() && !config.localAppVersion().isEmpty();
    if (!usable) {
        FloatingNote::show(this, kCheckFailed, 2s);
        co_return;
    }
    // No value means there is nothing to install. A value means there is an update, and it is
    // passed on to the update dialog as its flag, so `false` must not be mistaken for "no update".
    const std::optional<bool> forced = config.updateStatus();
    if (!forced) {
        FloatingNote::show(this, QStringLiteral("已是最新版本"), 2s);
        co_return;
    }
    QCoro::Task<std::optional<bool>> dialog
        = UpdateDialog::show(this, *forced, config.latestAppVersion(), config.appUpdateNotes());
    // Nothing after this wait touches the dialog, so the guard needs no second test.
    co_await std::move(dialog);
}

void AppAboutDialog::launchUrl(const QString &address)
{
    // Strict parsing rejects malformed text instead of repairing it. An address such as
    // "manual/index" parses as a relative one and is refused for its empty scheme.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        FloatingNote::show(this, QStringLiteral("无法打开链接"), 1s);
        return;
    }
    QDesktopServices::openUrl(url);
}

void AppAboutDialog::copyEmail()
{
    QGuiApplication::clipboard()->setText(ProductContacts::current().email);
    FloatingNote::show(this, QStringLiteral("商务合作 已复制"), 1s);
}

// Shows the support picture in a dialog with one closing action. Like checkUpdate it outlives the
// click that started it, but it uses no member after its wait.
QCoro::Task<> AppAboutDialog::showKefu()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("kefuContent"));
    auto *layout = new QVBoxLayout(content);
    auto *image = TextLabel::plain({}, content);
    const QPixmap picture(assetPath(QStringLiteral("assets/images/kefu.png")));
    // Fits the picture into 250 by 250 without distorting it: one of 500 by 1000 becomes 125 by
    // 250.
    if (!picture.isNull())
        image->setPixmap(picture.scaled(250, 250, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The fixed size keeps the dialog's layout the same when the picture is narrower or can't be
    // loaded.
    image->setFixedSize(250, 250);
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::coloured(QStringLiteral("*使用该程序遇到的任何问题可联系客服"),
                                          AppTheme::TextStyle::Caption, AppTheme::secondaryText(), content),
                      0, Qt::AlignHCenter);
    QList<AdaptiveDialogAction> actions{{QStringLiteral("关闭"), closeDialog}};
    QCoro::Task<QVariant> dialog = AdaptiveDialog::show(this, QStringLiteral("☺ 会员客服"), content, std::move(actions));
    co_await std::move(dialog);
}
