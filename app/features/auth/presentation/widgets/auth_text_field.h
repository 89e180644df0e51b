#pragma once

#include "features/auth/presentation/widgets/auth_icons.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;

// The outlined field of the sign-in screens: a label, the input with a grey icon in front and an
// optional hint, and the rule's message under it after the form was submitted. A change of the text
// takes the message away, so that none stays beside a mended value.
class AuthTextField : public QWidget
{
    Q_OBJECT
public:
    // The message to show under the field, or none when the text is acceptable.
    using Rule = std::function<std::optional<QString>(const QString &text)>;

    AuthTextField(const QString &label, AuthIcons::Shape icon, const QString &hint = {},
                  QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    // Places `widget` (the code field's "获取验证码") beside the input, centred on it whether or not the
    // message shows under them.
    void setTrailing(QWidget *widget);
    QString text() const;
    void setText(const QString &text);

    void setRule(Rule rule) { m_rule = std::move(rule); }
    // Runs the rule on the text as typed and shows its message; true when the text passes.
    bool validate();
    void setError(const QString &message);
    QString error() const;

signals:
    // Enter was pressed in the field.
    void submitted(const QString &text);

private:
    QLineEdit *m_edit;
    QHBoxLayout *m_inputRow;
    QLabel *m_error;
    Rule m_rule;
};
