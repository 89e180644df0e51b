/*
 * Paints the round user picture, which is also a button, and works out what to show anew from the
 * address, the loader and the default asset whenever it is asked. setSource stores the address and
 * the name; it and the loader's changed signal both run sync, which sets the ring and schedules a
 * repaint. Working out the content has a side effect: the loader starts a download on its first
 * look at an address.
 */
#include "features/dashboard/presentation/user/user_avatar.h"

#include "core/utils/whole_characters.h"
#include "shared/theme/app_theme.h"
#include "features/auth/presentation/widgets/auth_icons.h"
#include "features/dashboard/presentation/user/user_avatar_loader.h"
#include "shared/widgets/spinner.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRingDiameter = 22;

int diameterOf(UserAvatar::Kind kind)
{
    switch (kind) {
    case UserAvatar::Kind::TopBar:
        return 48;
    case UserAvatar::Kind::Mobile:
        return 34;
    case UserAvatar::Kind::Panel:
        return 44;
    }
    return 48;
}

const QPixmap &defaultAsset()
{
    // Read once, on the first call, and shared by the avatars from then on. A failed read is kept
    // as well, as a null pixmap, so the letter stays the fallback until the program restarts. The
    // path needs the application object to exist by that first call.
    static const QPixmap asset = UserAvatar::readPngAsset(QCoreApplication::applicationDirPath()
                                                          + QStringLiteral("/assets/images/default_avatar.png"));
    return asset;
}

QPixmap coverCropped(const QPixmap &picture, int side)
{
    // Scales until the shorter edge equals `side`, then cuts out the middle: for side 48, a 200 by
    // 100 picture becomes 96 by 48 and is copied from x = 24.
    const QPixmap scaled =
        picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}

} // namespace

UserAvatar::UserAvatar(Kind kind, UserAvatarLoader &loader, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind), m_loader(&loader)
{
    const int diameter = diameterOf(kind);
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    if (kind == Kind::TopBar) {
        setToolTip(QStringLiteral("用户中心"));
        m_spinner = new Spinner(this, kRingDiameter);
        QPalette palette = m_spinner->palette();
        palette.setColor(QPalette::Highlight, AppTheme::disabledText());
        m_spinner->setPalette(palette);
        // The ring covers the middle of the button, so mouse events must pass through it for a
        // click there to count.
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_spinner->move((diameter - kRingDiameter) / 2, (diameter - kRingDiameter) / 2);
        m_spinner->hide();
    }
    // The signal names no address, so an avatar also syncs when another address has ended; that
    // costs one repaint.
    connect(&loader, &UserAvatarLoader::changed, this, &UserAvatar::sync);
}

void UserAvatar::setSource(const QString &avatarUrl, const QString &userName)
{
    m_avatarUrl = avatarUrl;
    m_userName = userName;
    sync();
}

// A file read without its format named is offered to every image-format plugin first, each loaded to be
// asked whether it reads it (ten of them, about 6 ms and 1.25 MB of the start) before Qt's own PNG reader
// takes it: the format is named, and nothing else is asked.
QPixmap UserAvatar::readPngAsset(const QString &file)
{
    QImageReader reader(file, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QString UserAvatar::firstCharacter(const QString &name)
{
    return WholeCharacters::first(name, 1);
}

QString UserAvatar::fallbackText() const
{
    if (content() != Content::Letter)
        return {};
    const QString first = firstCharacter(m_userName);
    if (m_kind == Kind::Mobile)
        return first.isEmpty() ? QStringLiteral("用") : first;
    return first.isEmpty() ? QStringLiteral("?") : first.toUpper();
}

bool UserAvatar::isLoadingPicture() const
{
    return content() == Content::Loading;
}

QSize UserAvatar::sizeHint() const
{
    const int diameter = diameterOf(m_kind);
    return {diameter, diameter};
}

UserAvatar::Content UserAvatar::content() const
{
    // An empty address never reaches the loader. The loader is held weakly: once it is gone, an
    // avatar with an address falls back to the asset or the letter.
    if (!m_avatarUrl.isEmpty() && m_loader) {
        switch (m_loader->picture(m_avatarUrl).status) {
        case UserAvatarLoader::Status::Loaded:
            return Content::Picture;
        case UserAvatarLoader::Status::Loading:
            return Content::Loading;
        case UserAvatarLoader::Status::Failed:
            return Content::Broken;
        }
    }
    return defaultAsset().isNull() ? Content::Letter : Content::Asset;
}

void UserAvatar::sync()
{
    // Kinds without a ring do not ask for their content here, so their download starts at the
    // first paint or query instead.
    if (m_spinner)
        m_spinner->setVisible(content() == Content::Loading);
    update();
}

void UserAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    // The clip comes before the fill, so that the grey ground and the picture are both cut to the
    // disc.
    painter.setClipPath(circle);
    painter.fillRect(rect(), AppTheme::disabledBackground());
    paintContent(painter, content());
}

void UserAvatar::paintContent(QPainter &painter, Content content)
{
    const int side = width();
    switch (content) {
    case Content::Picture:
        // Picture is chosen only while the loader is alive and holds the address as loaded, hence
        // no check of the pointer here.
        painter.drawPixmap(0, 0, coverCropped(m_loader->picture(m_avatarUrl).pixmap, side));
        return;
    case Content::Asset:
        painter.drawPixmap(0, 0, coverCropped(defaultAsset(), side));
        return;
    case Content::Broken: {
        // Whole-number sizes: a side of 48 gives an icon of 28 pixels, set 10 from each edge.
        const int icon = side * 3 / 5;
        painter.drawPixmap((side - icon) / 2, (side - icon) / 2,
                           AuthIcons::pixmap(AuthIcons::Shape::Person, AppTheme::disabledText(), icon));
        return;
    }
    case Content::Letter: {
        QFont font = AppTheme::font(AppTheme::TextStyle::Body);
        font.setPixelSize(side * 2 / 5);
        font.setBold(m_kind != Kind::Mobile);
        painter.setFont(font);
        painter.setPen(AppTheme::textColor(AppTheme::TextStyle::Body));
        painter.drawText(rect(), Qt::AlignCenter, fallbackText());
        return;
    }
    // The grey disc painted before is all that shows; the top bar's ring is a child widget and
    // draws itself above it.
    case Content::Loading:
        return;
    }
}
