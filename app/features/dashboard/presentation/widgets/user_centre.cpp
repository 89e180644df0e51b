/*
 * A QObject owned by the page it is given; the avatars it creates are plain widgets owned by the
 * parent passed in.
 */
#include "features/dashboard/presentation/widgets/user_centre.h"

UserCentre::UserCentre(QWidget *page)
    : QObject(page)
{
}

void UserCentre::loadUserInfoFromJwt() {}

QWidget *UserCentre::createTopBarAvatar(QWidget *parent)
{
    return new QWidget(parent);
}

QWidget *UserCentre::createMobileAvatar(QWidget *parent)
{
    return new QWidget(parent);
}

void UserCentre::openUserMenuOverlay(QWidget *) {}

void UserCentre::removeUserMenuOverlay() {}
