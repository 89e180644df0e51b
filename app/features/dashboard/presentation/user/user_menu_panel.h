#pragma once

#include "features/auth/presentation/widgets/auth_icons.h"
#include "features/dashboard/presentation/user/user_profile.h"
#include "shared/widgets/pop_over_layer.h"

#include <functional>

class QFrame;
class QVBoxLayout;
class UserAvatarLoader;

// The user centre's pop-over (a click beside the panel, or Escape, closes it and does nothing else) with
// a 280 px panel whose top lies 6 px below the anchor and whose right edge is the anchor's right edge.
// The panel shows who is signed in (avatar, name, points, masked phone and e-mail) and offers "修改手机号",
// "修改密码" and "退出登录"; each entry first closes the pop-over, then runs its action.
class UserMenuPanel : public PopOverLayer
{
    Q_OBJECT
public:
    static constexpr int panelWidth = 280;
    static constexpr int gapBelowAnchor = 6;

    struct Actions
    {
        std::function<void()> close;
        std::function<void()> changePassword;
        std::function<void()> changePhone;
        std::function<void()> logout;
    };

    // `anchorRight` and `anchorBottom` are in the coordinates of `window`, which the layer covers.
    UserMenuPanel(QWidget *window, int anchorRight, int anchorBottom, const UserProfile &profile,
                  UserAvatarLoader &loader, Actions actions);

    QFrame *panel() const { return card(); }

    // A text without "@" unchanged; otherwise, when the part before the first "@" has more than two
    // characters, its first two, "****@" and the part up to the next "@"; else unchanged.
    static QString maskEmail(const QString &email);

private:
    void buildHeader(QVBoxLayout *layout, const UserProfile &profile, UserAvatarLoader &loader);
    void buildPoints(QVBoxLayout *layout, qint64 points);
    void buildInformation(QVBoxLayout *layout, const UserProfile &profile);
    void buildEntries(QVBoxLayout *layout);
    void addEntry(QVBoxLayout *layout, const QString &objectName, const QString &label,
                  AuthIcons::Shape icon, bool warning, std::function<void()> action);

    Actions m_actions;
};
