/*
 * Adds a visibility toggle to the text field. setTextVisible() is the single place that changes
 * the flag, the echo mode and the icon, so they cannot drift apart; the toggle calls it with the
 * opposite of the flag.
 */
#include "features/auth/presentation/widgets/password_field.h"

#include "shared/theme/app_theme.h"
#include "features/auth/presentation/widgets/auth_style.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>

PasswordField::PasswordField(const QString &label, const QString &hint, QWidget *parent)
    : AuthTextField(label, AuthIcons::Shape::Lock, hint, parent)
{
    m_eye = lineEdit()->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("visibilityToggle"));
    connect(m_eye, &QAction::triggered, this, [this] { setTextVisible(!m_visible); });
    // Needed although the flag already starts as false: a line edit shows clear text by default,
    // and the action was created with an empty icon.
    setTextVisible(false);
}

void PasswordField::setTextVisible(bool visible)
{
    m_visible = visible;
    lineEdit()->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    const auto shape = visible ? AuthIcons::Shape::EyeOff : AuthIcons::Shape::Eye;
    m_eye->setIcon(AuthIcons::icon(shape, AppTheme::disabledText()));
}

// The eye works only while the field accepts input.
void PasswordField::changeEvent(QEvent *event)
{
    // This event also arrives when a parent is disabled, and isEnabled() takes the parents into
    // account.
    if (event->type() == QEvent::EnabledChange)
        m_eye->setEnabled(isEnabled());
    AuthTextField::changeEvent(event);
}
