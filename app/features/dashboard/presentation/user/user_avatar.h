#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QString>

class Spinner;
class UserAvatarLoader;

// The round picture of the signed-in user: the avatar picture when there is an address, else the
// default avatar asset, else the first character of the name.
//
// - TopBar: 48 px on a light grey disc, tooltip "用户中心", a grey progress ring while the picture
//   loads; the fallback letter is upper-cased and bold, "?" without a name.
// - Mobile: 34 px, no tooltip and no ring; the letter as it is, "用" without a name.
// - Panel: the pop-over's header, 44 px, no tooltip and no ring; letters as in the top bar.
class UserAvatar : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Kind { TopBar, Mobile, Panel };

    UserAvatar(Kind kind, UserAvatarLoader &loader, QWidget *parent = nullptr);

    void setSource(const QString &avatarUrl, const QString &userName);
    QString avatarUrl() const { return m_avatarUrl; }
    // What the avatar shows in place of a picture: the letter, or empty when it shows a picture or
    // the default asset.
    QString fallbackText() const;
    bool isLoadingPicture() const;

    QSize sizeHint() const override;

    // The first character of a name, whole (an emoji, a flag or a letter with its accent).
    static QString firstCharacter(const QString &name);
    // A PNG file of the program's assets, read by Qt's PNG reader alone; null when it cannot be read.
    static QPixmap readPngAsset(const QString &file);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Content { Picture, Loading, Broken, Asset, Letter };

    Content content() const;
    void sync();
    void paintContent(QPainter &painter, Content content);

    Kind m_kind;
    QPointer<UserAvatarLoader> m_loader;
    QString m_avatarUrl;
    QString m_userName;
    Spinner *m_spinner = nullptr;
};
