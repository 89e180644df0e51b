#include "features/dashboard/presentation/user/user_menu_panel.h"

#include "core/utils/whole_characters.h"
#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/user/user_avatar.h"
#include "features/dashboard/presentation/user/user_centre.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The points stand out in orange, a colour no other screen uses.
constexpr int kSideMargin = 16;
constexpr int kMenuNameWidth = 150;
constexpr int kEntryHeight = 44;

QLabel *iconLabel(AuthIcons::Shape shape, const QColor &color, int size)
{
    auto *label = TextLabel::plain();
    label->setPixmap(AuthIcons::pixmap(shape, color, size));
    label->setFixedSize(size, size);
    return label;
}

QHBoxLayout *informationLine(const QString &name, AuthIcons::Shape icon, const QString &label,
                             const QString &value)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(iconLabel(icon, AppTheme::secondaryText(), 16));
    line->addWidget(TextLabel::sized(label, AppTheme::TextStyle::BodySmall, AppTheme::secondaryText()));
    line->addStretch();
    QLabel *shown = TextLabel::sized(value, AppTheme::TextStyle::BodySmall,
                                     AppTheme::textColor(AppTheme::TextStyle::Body));
    shown->setObjectName(name);
    line->addWidget(shown);
    return line;
}

} // namespace

UserMenuPanel::UserMenuPanel(QWidget *window, int anchorRight, int anchorBottom, const UserProfile &profile,
                             UserAvatarLoader &loader, Actions actions)
    : QWidget(window), m_window(window), m_panel(new QFrame(this)), m_anchorRight(anchorRight),
      m_anchorBottom(anchorBottom), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("userMenuOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setObjectName(QStringLiteral("userMenuPanel"));
    m_panel->setStyleSheet(QStringLiteral("QFrame#userMenuPanel { background: %1; border: 1px solid %2;"
                                          " border-radius: 10px; }")
                               .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(AppTheme::shadow(60));
    m_panel->setGraphicsEffect(shadow);

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    buildHeader(layout, profile, loader);
    layout->addWidget(Divider::horizontal());
    buildPoints(layout, profile.points);
    layout->addWidget(Divider::horizontal());
    buildInformation(layout, profile);
    layout->addWidget(Divider::horizontal());
    buildEntries(layout);

    window->installEventFilter(this);
    coverWindow();
    raise();
    show();
    setFocus();
}

QString UserMenuPanel::maskEmail(const QString &email)
{
    if (!email.contains(u'@'))
        return email;
    const QStringList parts = email.split(u'@');
    const QString kept = WholeCharacters::first(parts.at(0), 2);
    if (kept == parts.at(0))
        return email;
    return kept + QStringLiteral("****@") + parts.at(1);
}

void UserMenuPanel::buildHeader(QVBoxLayout *layout, const UserProfile &profile, UserAvatarLoader &loader)
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(kSideMargin, 12, 8, 12);
    header->setSpacing(12);
    auto *avatar = new UserAvatar(UserAvatar::Kind::Panel, loader, m_panel);
    avatar->setObjectName(QStringLiteral("panelAvatar"));
    avatar->setSource(profile.avatarUrl.value_or(QString()), profile.userName.value_or(QString()));
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->addWidget(avatar);

    const QString name = profile.userName.value_or(QStringLiteral("未知用户"));
    QLabel *nameLabel = TextLabel::sized(name, AppTheme::TextStyle::BodyMedium,
                                         AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true);
    nameLabel->setObjectName(QStringLiteral("userName"));
    nameLabel->setText(nameLabel->fontMetrics().elidedText(name, Qt::ElideRight, kMenuNameWidth));
    header->addWidget(nameLabel, 1);

    auto *close = new QToolButton(m_panel);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(AuthIcons::icon(AuthIcons::Shape::Close, AppTheme::secondaryText(), 16));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { m_actions.close(); });
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);
}

void UserMenuPanel::buildPoints(QVBoxLayout *layout, qint64 points)
{
    auto *tile = new QHBoxLayout;
    tile->setContentsMargins(kSideMargin, 10, kSideMargin, 10);
    tile->setSpacing(10);
    tile->addWidget(iconLabel(AuthIcons::Shape::Star, AppTheme::reward(), 22));
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    QLabel *number = TextLabel::sized(QString::number(points), AppTheme::TextStyle::BodyLarge,
                                      AppTheme::reward(), nullptr, true);
    number->setObjectName(QStringLiteral("pointsValue"));
    column->addWidget(number);
    column->addWidget(
        TextLabel::sized(QStringLiteral("积分"), AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    tile->addLayout(column);
    tile->addStretch();
    layout->addLayout(tile);
}

void UserMenuPanel::buildInformation(QVBoxLayout *layout, const UserProfile &profile)
{
    auto *block = new QVBoxLayout;
    block->setContentsMargins(kSideMargin, 8, kSideMargin, 8);
    block->setSpacing(6);
    const QString phone = profile.phone.value_or(QString());
    if (!phone.isEmpty())
        block->addLayout(informationLine(QStringLiteral("phoneValue"), AuthIcons::Shape::Phone,
                                         QStringLiteral("手机号"), UserCentre::maskPhone(phone)));
    const QString email = profile.email.value_or(QString());
    if (!email.isEmpty())
        block->addLayout(informationLine(QStringLiteral("emailValue"), AuthIcons::Shape::Email,
                                         QStringLiteral("邮箱"), maskEmail(email)));
    layout->addLayout(block);
}

void UserMenuPanel::buildEntries(QVBoxLayout *layout)
{
    addEntry(layout, QStringLiteral("changePhoneEntry"), QStringLiteral("修改手机号"), AuthIcons::Shape::Phone,
             false, m_actions.changePhone);
    addEntry(layout, QStringLiteral("changePasswordEntry"), QStringLiteral("修改密码"), AuthIcons::Shape::Lock,
             false, m_actions.changePassword);
    layout->addWidget(Divider::horizontal());
    addEntry(layout, QStringLiteral("logoutEntry"), QStringLiteral("退出登录"), AuthIcons::Shape::Logout, true,
             m_actions.logout);
}

// The pop-over is gone before the entry's action starts; the action is kept apart from the panel.
void UserMenuPanel::addEntry(QVBoxLayout *layout, const QString &objectName, const QString &label,
                             AuthIcons::Shape icon, bool warning, std::function<void()> action)
{
    const QColor colour = warning ? AppTheme::errorRed() : AppTheme::textColor(AppTheme::TextStyle::Body);
    auto *entry = new QPushButton(m_panel);
    entry->setObjectName(objectName);
    entry->setAccessibleName(label);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFixedHeight(kEntryHeight);
    entry->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                        " QPushButton:hover { background: %1; }")
                             .arg(AppTheme::hoverBackground().name()));
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    row->setSpacing(10);
    row->addWidget(iconLabel(icon, warning ? colour : AppTheme::secondaryText(), 18));
    row->addWidget(TextLabel::sized(label, AppTheme::TextStyle::Body, colour));
    row->addStretch();
    const QColor chevron = warning ? colour : AppTheme::disabledText();
    row->addWidget(iconLabel(AuthIcons::Shape::ChevronRight, chevron, 16));
    for (QWidget *child : entry->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(entry, &QPushButton::clicked, this, [close = m_actions.close, action = std::move(action)] {
        close();
        action();
    });
    layout->addWidget(entry);
}

bool UserMenuPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        coverWindow();
    return QWidget::eventFilter(watched, event);
}

void UserMenuPanel::mousePressEvent(QMouseEvent *event)
{
    if (m_panel->geometry().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_actions.close();
}

void UserMenuPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_actions.close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UserMenuPanel::coverWindow()
{
    if (!m_window)
        return;
    setGeometry(m_window->rect());
    placePanel();
}

// The panel stays inside the window even when its anchor sits near the left edge (the compact top bar).
void UserMenuPanel::placePanel()
{
    const int left = qBound(0, m_anchorRight - panelWidth, qMax(0, width() - panelWidth));
    m_panel->setGeometry(left, m_anchorBottom + gapBelowAnchor, panelWidth, m_panel->sizeHint().height());
}
