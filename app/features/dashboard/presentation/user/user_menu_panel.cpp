/*
 * Builds the signed-in user's pop-over card from top to bottom: header, points, contact lines,
 * then the clickable entries, with dividers between the sections. The constructor runs the build
 * methods in that order on one vertical layout and then opens the layer. The profile is read only
 * during this building, so a later change to it does not reach a panel that is already open. One
 * close callback serves the base layer, the close button and the entries.
 */
#include "features/dashboard/presentation/user/user_menu_panel.h"

#include "core/utils/peer_text.h"
#include "core/utils/whole_characters.h"
#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/user/user_avatar.h"
#include "features/dashboard/presentation/user/user_centre.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The points stand out in orange, a colour no other screen uses.
constexpr int kSideMargin = 16;
// Width in pixels beyond which the header cuts the name with an ellipsis.
constexpr int kMenuNameWidth = 150;
constexpr int kEntryHeight = 44;

// The fixed square gives icons of one size the same width, so the texts beside them start at the
// same x.
QLabel *iconLabel(AuthIcons::Shape shape, const QColor &color, int size)
{
    auto *label = TextLabel::plain();
    label->setPixmap(AuthIcons::pixmap(shape, color, size));
    label->setFixedSize(size, size);
    return label;
}

// `name` becomes the object name of the value label, while `label` is the caption the user reads.
// The value is shown as it comes, so the caller has to mask it first. The returned layout has no
// parent until the caller adds it to another layout.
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

// The base is initialised before m_actions, so it reads `actions.close` while `actions` is still
// whole; the move follows. With an anchor bottom of 50, the card is given 50 + 6 = 56 as its top.
UserMenuPanel::UserMenuPanel(QWidget *window, int anchorRight, int anchorBottom, const UserProfile &profile,
                             UserAvatarLoader &loader, Actions actions)
    : PopOverLayer(window,
                   Card{QStringLiteral("userMenuPanel"), panelWidth, anchorRight,
                        anchorBottom + gapBelowAnchor, AppTheme::divider()},
                   actions.close),
      m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("userMenuOverlay"));
    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    buildHeader(layout, profile, loader);
    layout->addWidget(Divider::horizontal());
    buildPoints(layout, profile.points);
    layout->addWidget(Divider::horizontal());
    buildInformation(layout, profile);
    layout->addWidget(Divider::horizontal());
    buildEntries(layout);
    // Stays last, so that the card already holds its sections when the layer opens.
    open();
}

// "abcd@x" becomes "ab****@x", while "ab@x" and "@x" come back as they are.
QString UserMenuPanel::maskEmail(const QString &email)
{
    if (!email.contains(u'@'))
        return email;
    // The text holds an "@", so the split gives at least two parts and at(1) below exists.
    const QStringList parts = email.split(u'@');
    const QString kept = WholeCharacters::first(parts.at(0), 2);
    // Equal texts mean that nothing was cut off: the part before "@" is too short to hide
    // anything.
    if (kept == parts.at(0))
        return email;
    return kept + QStringLiteral("****@") + parts.at(1);
}

void UserMenuPanel::buildHeader(QVBoxLayout *layout, const UserProfile &profile, UserAvatarLoader &loader)
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(kSideMargin, 12, 8, 12);
    header->setSpacing(12);
    auto *avatar = new UserAvatar(UserAvatar::Kind::Panel, loader, panel());
    avatar->setObjectName(QStringLiteral("panelAvatar"));
    // A missing picture or name is passed on as an empty text; the placeholder name below is used
    // for the label only.
    avatar->setSource(profile.avatarUrl.value_or(QString()), profile.userName.value_or(QString()));
    // The avatar is only a picture here, so mouse events go past it to the widget beneath.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->addWidget(avatar);

    const QString name = profile.userName.value_or(QStringLiteral("未知用户"));
    QLabel *nameLabel = TextLabel::sized(name, AppTheme::TextStyle::BodyMedium,
                                         AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true);
    nameLabel->setObjectName(QStringLiteral("userName"));
    // Elided after the label exists, because the measure has to come from the label's own font.
    nameLabel->setText(nameLabel->fontMetrics().elidedText(name, Qt::ElideRight, kMenuNameWidth));
    // Shows the name beyond the cut made above. The length is bounded before the conversion, so
    // the limit counts characters of the name itself. Qt tooltips render text that looks like
    // markup as rich text, hence the plain form.
    nameLabel->setToolTip(ToolTipText::plain(PeerText::bounded(name, ToolTipText::maxLength)));
    header->addWidget(nameLabel, 1);

    auto *close = new QToolButton(panel());
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(AuthIcons::icon(AuthIcons::Shape::Close, AppTheme::secondaryText(), 16));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // Nothing may follow the call in this lambda, since closing can end the panel that owns it.
    // The callback must be set: calling an empty std::function throws.
    connect(close, &QToolButton::clicked, this, [this] { m_actions.close(); });
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);
}

// The number is written without grouping, so 12345 points read "12345".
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
    // An unknown phone and an empty one are treated alike: the line is left out. "12345678901" is
    // shown as "123****8901".
    if (!phone.isEmpty())
        block->addLayout(informationLine(QStringLiteral("phoneValue"), AuthIcons::Shape::Phone,
                                         QStringLiteral("手机号"), UserCentre::maskPhone(phone)));
    const QString email = profile.email.value_or(QString());
    if (!email.isEmpty())
        block->addLayout(informationLine(QStringLiteral("emailValue"), AuthIcons::Shape::Email,
                                         QStringLiteral("邮箱"), maskEmail(email)));
    layout->addLayout(block);
}

// Sign-out stands apart behind its own divider and is the one entry in the warning style.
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
    // A warning entry uses this colour for icon, text and chevron; in the others it colours the
    // text alone, and the icon and chevron are paler.
    const QColor colour = warning ? AppTheme::errorRed() : AppTheme::textColor(AppTheme::TextStyle::Body);
    auto *entry = new QPushButton(panel());
    entry->setObjectName(objectName);
    // The button has no text of its own, as the caption sits in a child label, so assistive tools
    // need the name set here.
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
    // Without this the labels could take the hover and the clicks meant for the button. It has to
    // run after the row is filled, because only widgets already added are found.
    for (QWidget *child : entry->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both callbacks are copied into the lambda instead of being read through `this`, as m_actions
    // may be gone once close() returns.
    connect(entry, &QPushButton::clicked, this, [close = m_actions.close, action = std::move(action)] {
        close();
        action();
    });
    layout->addWidget(entry);
}
