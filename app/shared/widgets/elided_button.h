#pragma once

#include <QPushButton>

// A button that shows a name from the server or the user (the buy dialog's condition picker): as plain text
// (an "&" shows as itself), cut with "…" between whole characters where the button's room ends, and whole
// in its tooltip. A QPushButton shows its text from the start and lets the rest run past its edge, the last
// character cut in half. Its width is the layout's to give; text() is what it shows, name() the whole.
class ElidedButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ElidedButton(const QString &name = {}, QWidget *parent = nullptr);

    // Shows `name`, and names it whole in the tooltip.
    void setName(const QString &name);
    const QString &name() const { return m_name; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_name;
    // The name as far as a button is ever given the room to show it: a name of megabytes is not laid out.
    QString m_bounded;
};
