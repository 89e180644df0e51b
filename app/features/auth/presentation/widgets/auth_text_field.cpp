/*
 * Combines a label, a line edit and a message line into one form field. validate() passes the
 * current text to the rule and hands the outcome to setError(), the one place that changes the
 * message, its visibility and the red border, so the three stay in step. An edit of the text
 * clears a shown message through the same method. Pressing Enter only emits submitted(); it does
 * not validate.
 */
#include "features/auth/presentation/widgets/auth_text_field.h"

#include "shared/theme/app_theme.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AuthTextField::AuthTextField(const QString &label, AuthIcons::Shape icon, const QString &hint,
                             QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_inputRow(new QHBoxLayout), m_error(TextLabel::plain({}, this))
{
    auto *title = TextLabel::plain(label, this);
    title->setObjectName(QStringLiteral("fieldLabel"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                             .arg(AppTheme::secondaryText().name())
                             .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)));

    m_edit->setPlaceholderText(hint);
    m_edit->setStyleSheet(AuthStyle::fieldStyleSheet());
    m_edit->addAction(AuthIcons::icon(icon, AppTheme::disabledText()), QLineEdit::LeadingPosition);
    // Focus given to the field as a whole goes to the input, so callers need not reach for the
    // line edit.
    setFocusProxy(m_edit);

    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                               .arg(AppTheme::errorRed().name())
                               .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)));
    m_error->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(title);
    m_inputRow->setContentsMargins(0, 0, 0, 0);
    m_inputRow->setSpacing(10);
    m_inputRow->addWidget(m_edit, 1, Qt::AlignVCenter);
    layout->addLayout(m_inputRow);
    layout->addWidget(m_error);

    connect(m_edit, &QLineEdit::returnPressed, this, [this] { emit submitted(m_edit->text()); });
    // Also fires when setText() changes the text, so a message meant to stay must be set after the
    // text.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        // isHidden() reflects the explicit hide and not whether the window is on screen, so a
        // message set before the page is shown is cleared too.
        if (!m_error->isHidden())
            setError(QString());
    });
}

// The field becomes the widget's parent and thereby its owner, and disabling the field disables
// the widget too. The input has the stretch, so the widget gets no share of extra width.
void AuthTextField::setTrailing(QWidget *widget)
{
    widget->setParent(this);
    m_inputRow->addWidget(widget, 0, Qt::AlignVCenter);
}

QString AuthTextField::text() const
{
    return m_edit->text();
}

void AuthTextField::setText(const QString &text)
{
    m_edit->setText(text);
}

bool AuthTextField::validate()
{
    // A field without a rule passes whatever it holds.
    const std::optional<QString> message = m_rule ? m_rule(m_edit->text()) : std::nullopt;
    setError(message.value_or(QString()));
    // The result follows the presence of a message, not its content: a rule that returns an empty
    // string fails the field with nothing shown.
    return !message;
}

void AuthTextField::setError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_edit->setProperty("invalid", !message.isEmpty());
    AuthStyle::repolish(m_edit);
}

QString AuthTextField::error() const
{
    return m_error->text();
}
