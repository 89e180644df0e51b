/*
 * Builds a captioned line edit with an error label beneath it and decides which message that label
 * shows. A change of the text runs the input check alone, through recheckInput, while validate
 * runs the input check and then the rule. m_checked is true only while the message on show came
 * from validate, and alsoReads relies on it to know whether a change elsewhere calls for a new
 * check.
 */
#include "app_simple/widgets/trade_form_field.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TradeFormField::TradeFormField(const QString &label, const QString &hint, QWidget *parent)
    : QWidget(parent),
      m_note(TextLabel::plain()),
      m_edit(new QLineEdit),
      m_error(TextLabel::plain())
{
    auto *caption = TextLabel::plain(label);
    caption->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    m_note->setObjectName(QStringLiteral("fieldNote"));
    m_note->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_note->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::secondaryText().name()));
    m_note->hide();
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(8);
    captionRow->addWidget(caption);
    captionRow->addWidget(m_note);
    captionRow->addStretch(1);

    m_edit->setPlaceholderText(hint);
    m_edit->setMinimumHeight(34);

    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::errorRed().name()));
    m_error->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(captionRow);
    layout->addWidget(m_edit);
    layout->addWidget(m_error);

    // textChanged fires for setText as well, so text filled in by code is checked just like typed
    // text.
    connect(m_edit, &QLineEdit::textChanged, this, &TradeFormField::recheckInput);
}

QString TradeFormField::text() const
{
    return m_edit->text();
}

void TradeFormField::setText(const QString &text)
{
    m_edit->setText(text);
}

void TradeFormField::setHint(const QString &hint)
{
    m_edit->setPlaceholderText(hint);
}

void TradeFormField::setInputCheck(Rule check)
{
    m_inputCheck = std::move(check);
    // Text already in the field is judged by the new check at once, not at the next keystroke.
    recheckInput();
}

void TradeFormField::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void TradeFormField::alsoReads(QLineEdit *other)
{
    connect(other, &QLineEdit::textChanged, this, [this] {
        // Without a failed validate behind it, a change elsewhere must not bring up a message
        // before the form was checked.
        if (m_checked)
            validate();
    });
}

bool TradeFormField::validate()
{
    // A check that is not set counts as passed. The rule runs only on text the input check
    // accepted, so the input check's message wins when both would object.
    std::optional<QString> message = m_inputCheck ? m_inputCheck(m_edit->text()) : std::nullopt;
    if (!message && m_rule)
        message = m_rule(m_edit->text());
    showMessage(message);
    m_checked = message.has_value();
    return !message;
}

void TradeFormField::clearError()
{
    showMessage(std::nullopt);
    m_checked = false;
}

void TradeFormField::recheckInput()
{
    showMessage(m_inputCheck ? m_inputCheck(m_edit->text()) : std::nullopt);
    // Whatever message shows now is the input check's, so alsoReads must leave it alone.
    m_checked = false;
}

void TradeFormField::showMessage(const std::optional<QString> &message)
{
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}
