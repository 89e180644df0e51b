#pragma once

#include <QWidget>

#include <optional>

class QAction;
class QIcon;
class QLabel;
class QLineEdit;

// One input of the account editor: the label over the box, the hint inside it, a help text of at
// most two lines and, after "保存", the validator's message under it until the text changes. A click on a read-only field
// (or on its end icon) is reported, for fields that open a picker.
class AccountTextField : public QWidget
{
    Q_OBJECT
public:
    AccountTextField(const QString &label, const QString &hint, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    // Leaves the text (and the cursor) alone when it is already `text`.
    void setText(const QString &text);
    void setLabel(const QString &label);
    QString label() const;
    void setHint(const QString &hint);
    void setHelp(const QString &help);
    // A read-only field is drawn grey unless `grey` is false (a field that opens a picker).
    void setReadOnly(bool readOnly, bool grey = true);
    void setDecimalKeyboard();

    void setError(const std::optional<QString> &message);
    // The message shown under the field; empty when none.
    QString error() const;

    void setEndIcon(const QIcon &icon);
    void setEndIconVisible(bool visible);

signals:
    void textEdited(const QString &text);
    void pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle();

    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_help;
    QLabel *m_error;
    QAction *m_endIcon = nullptr;
    bool m_grey = false;
};
