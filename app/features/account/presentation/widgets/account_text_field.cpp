/*
 * Stacks a label, a line edit, a help text and a message, and keeps their look in step with the
 * field's state. The message label's own text records whether there is an error: the border
 * colour, error() and the clearing on a text change all read it. Whatever changes that text or the
 * grey flag must end in restyle(), which rebuilds the whole style sheet. Clicks reach pressed() by
 * two ways, the event filter on the line edit and the end icon's action.
 */
#include "features/account/presentation/widgets/account_text_field.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLabel *caption(const QColor &color)
{
    auto *label = TextLabel::plain();
    // Help and messages are shown literally, so a "<" in them is not taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

} // namespace

AccountTextField::AccountTextField(const QString &label, const QString &hint, QWidget *parent)
    : QWidget(parent),
      m_label(caption(AppTheme::textColor(AppTheme::TextStyle::Body))),
      m_edit(new QLineEdit),
      m_help(caption(AppTheme::secondaryText())),
      m_error(caption(AppTheme::errorRed()))
{
    m_label->setText(label);
    m_edit->setPlaceholderText(hint);
    m_edit->setMinimumHeight(36);
    m_edit->installEventFilter(this);
    // At most two lines of help.
    m_help->setMaximumHeight(QFontMetrics(m_help->font()).lineSpacing() * 2 + 2);
    // Hidden labels take no room in the layout, so the field grows when a help text or a message
    // appears.
    m_help->hide();
    m_error->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(m_help);
    layout->addWidget(m_error);
    restyle();

    // textEdited comes from the user's typing and not from setText(), so an owner can write texts
    // back without hearing its own change. textChanged below comes for both.
    connect(m_edit, &QLineEdit::textEdited, this, &AccountTextField::textEdited);
    // A message speaks of the value it was given for: once that changes, it goes until the next "保存".
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (!m_error->text().isEmpty())
            setError(std::nullopt);
    });
}

QString AccountTextField::text() const
{
    return m_edit->text();
}

void AccountTextField::setText(const QString &text)
{
    // QLineEdit::setText() moves the cursor to the end and drops the undo history, which would
    // disturb someone typing in the middle when the owner writes the same text back.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void AccountTextField::setLabel(const QString &label)
{
    m_label->setText(label);
}

QString AccountTextField::label() const
{
    return m_label->text();
}

void AccountTextField::setHint(const QString &hint)
{
    m_edit->setPlaceholderText(hint);
}

void AccountTextField::setHelp(const QString &help)
{
    m_help->setText(help);
    m_help->setVisible(!help.isEmpty());
}

void AccountTextField::setReadOnly(bool readOnly, bool grey)
{
    // The grey flag counts only together with read-only, so setReadOnly(false) with the default
    // grey = true still draws a normal field.
    const bool drawnGrey = readOnly && grey;
    if (m_edit->isReadOnly() == readOnly && m_grey == drawnGrey)
        return;
    m_edit->setReadOnly(readOnly);
    m_grey = drawnGrey;
    restyle();
}

// Only a hint to input methods; the form checks the value itself.
void AccountTextField::setDecimalKeyboard()
{
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

void AccountTextField::setError(const std::optional<QString> &message)
{
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    restyle();
}

QString AccountTextField::error() const
{
    return m_error->text();
}

void AccountTextField::setEndIcon(const QIcon &icon)
{
    // The action is made and connected once; later calls swap its icon, so one click never reports
    // twice.
    if (!m_endIcon) {
        m_endIcon = m_edit->addAction(icon, QLineEdit::TrailingPosition);
        connect(m_endIcon, &QAction::triggered, this, [this] {
            if (isEnabled())
                emit pressed();
        });
        return;
    }
    m_endIcon->setIcon(icon);
}

void AccountTextField::setEndIconVisible(bool visible)
{
    // Before the first setEndIcon() there is nothing to hide, and the wish is not remembered.
    if (m_endIcon)
        m_endIcon->setVisible(visible);
}

bool AccountTextField::eventFilter(QObject *watched, QEvent *event)
{
    // The press is reported but not consumed, so the line edit still gets it for focus and
    // selection. An editable field reports no press in its box, though its end icon does.
    if (watched == m_edit && event->type() == QEvent::MouseButtonPress && m_edit->isReadOnly() && isEnabled())
        emit pressed();
    return QWidget::eventFilter(watched, event);
}

void AccountTextField::restyle()
{
    const bool grey = m_grey;
    const QColor border = m_error->text().isEmpty() ? AppTheme::divider() : AppTheme::errorRed();
    // The focus rule gives a grey field its plain border again, so it does not look ready for
    // typing. The disabled rule stands last and sets background and text for grey and normal
    // fields alike.
    m_edit->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 4px 8px; background: %2;"
                       " color: %3; }"
                       "QLineEdit:focus { border-color: %4; }"
                       "QLineEdit:disabled { background: %5; color: %6; }")
            .arg(border.name(), grey ? AppTheme::subtleBackground().name() : AppTheme::surface().name(),
                 grey ? AppTheme::secondaryText().name()
                          : AppTheme::textColor(AppTheme::TextStyle::Body).name(),
                 grey ? border.name() : AppTheme::accent().name(), AppTheme::subtleBackground().name(),
                 AppTheme::disabledText().name()));
}
