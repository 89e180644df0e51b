/*
 * Connects a form page to the bloc and hands every signal on to the subclass's redraw() and
 * react(). The subclass builds its widgets, then calls attachWhenShown(), which may attach and
 * redraw before it returns. Once leave() has run, reactsNow() stays false for the rest of the
 * page's life.
 */
#include "features/auth/presentation/pages/auth_form_page.h"

#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/widgets/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/bloc/root_link.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QLineEdit>

AuthFormPage::AuthFormPage(QWidget *parent) : QWidget(parent) {}

AuthFormPage::~AuthFormPage()
{
    if (!m_bloc)
        return;
    // QObject drops its connections only in its own destructor, which runs later. A signal raised
    // by the cancel below would otherwise call redraw() and react() after the subclass that
    // implements them is gone.
    disconnect(m_bloc, nullptr, this, nullptr);
    m_bloc->cancelCaptchaCountdown();
}

void AuthFormPage::attachWhenShown(AuthBloc *bloc)
{
    if (bloc)
        attach(*bloc);
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        // The callback is registered even when a bloc was given; this test keeps that bloc and
        // prevents a second set of connections.
        if (!m_bloc)
            attach(blocs.get<AuthBloc>());
    });
}

void AuthFormPage::attach(AuthBloc &bloc)
{
    m_bloc = &bloc;
    attached(bloc);
    connect(&bloc, &AuthBloc::stateChanged, this, [this] {
        // Drawing comes first because react() may replace the page or cover it.
        redraw();
        react();
    });
    connect(&bloc, &AuthBloc::requestRunningChanged, this, &AuthFormPage::redraw);
    redraw();
}

void AuthFormPage::attached(AuthBloc &) {}

bool AuthFormPage::isBusy() const
{
    return m_bloc && m_bloc->isRequestRunning();
}

// A page covered by another one (the binding page, a dialog's page) leaves the reactions to that page.
bool AuthFormPage::reactsNow() const
{
    return m_bloc && !m_left && isVisible();
}

void AuthFormPage::leave(const QString &route)
{
    // Set before navigating, so a state that arrives during the replacement is already ignored.
    m_left = true;
    if (Navigator *navigator = Navigator::of(this))
        navigator->replaceNamed(this, route);
}

QLabel *AuthFormPage::tile(AuthIcons::Shape shape, int side, int radius, int iconSize, QWidget *card)
{
    QLabel *tile = TextLabel::plain({}, card);
    tile->setFixedSize(side, side);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(AppTheme::accent().name()).arg(radius));
    tile->setPixmap(AuthIcons::pixmap(shape, AppTheme::onAccent(), iconSize));
    return tile;
}

AuthTextField *AuthFormPage::phoneField(QWidget *card)
{
    auto *phone = new AuthTextField(QStringLiteral("手机号"), AuthIcons::Shape::Phone,
                                    QStringLiteral("请输入11位手机号"), card);
    phone->setObjectName(QStringLiteral("phoneField"));
    phone->setRule(AuthFormRules::phone());
    // This only advises input methods; the rule above is what checks the text.
    phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    return phone;
}

BusyButton *AuthFormPage::submitButton(const QString &text, const QString &objectName, QWidget *card)
{
    auto *button = new BusyButton(text, 20, card);
    button->setObjectName(objectName);
    button->setFixedHeight(48);
    button->setStyleSheet(AuthStyle::primaryButtonStyleSheet());
    return button;
}
