#pragma once

#include "features/auth/presentation/widgets/auth_text_field.h"

class QAction;

// A password input with an eye button that shows or hides the text.
class PasswordField : public AuthTextField
{
    Q_OBJECT
public:
    PasswordField(const QString &label, const QString &hint, QWidget *parent = nullptr);

    // True shows the text in clear; the eye then shows itself crossed out.
    void setTextVisible(bool visible);
    bool isTextVisible() const { return m_visible; }
    QAction *eyeAction() const { return m_eye; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QAction *m_eye;
    bool m_visible = false;
};
