#pragma once

#include "features/auth/presentation/widgets/auth_icons.h"
#include "features/dashboard/presentation/user/user_profile.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QVBoxLayout;
class UserAvatarLoader;

// The user centre's pop-over: a transparent layer over the whole window (a click on it closes the
// pop-over and does nothing else) with a 280 px panel whose top lies 6 px below the anchor and whose
// right edge is the anchor's right edge. The panel shows who is signed in (avatar, name, points,
// masked phone and e-mail) and offers "修改手机号", "修改密码" and "退出登录"; each entry first closes
// the pop-over, then runs its action.
class UserMenuPanel : public QWidget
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

    QFrame *panel() const { return m_panel; }

    // A text without "@" unchanged; otherwise, when the part before the first "@" has more than two
    // characters, its first two, "****@" and the part up to the next "@"; else unchanged.
    static QString maskEmail(const QString &email);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildHeader(QVBoxLayout *layout, const UserProfile &profile, UserAvatarLoader &loader);
    void buildPoints(QVBoxLayout *layout, qint64 points);
    void buildInformation(QVBoxLayout *layout, const UserProfile &profile);
    void buildEntries(QVBoxLayout *layout);
    void addEntry(QVBoxLayout *layout, const QString &objectName, const QString &label,
                  AuthIcons::Shape icon, bool warning, std::function<void()> action);
    void coverWindow();
    void placePanel();

    QPointer<QWidget> m_window;
    QFrame *m_panel;
    int m_anchorRight;
    int m_anchorBottom;
    Actions m_actions;
};
