#pragma once

#include <QAbstractButton>
#include <QPixmap>

// One account type to pick in the editor: an icon and the label over a one-line description. The
// selected card has a blue border and a check mark.
class AccountTypeCard : public QAbstractButton
{
    Q_OBJECT
public:
    AccountTypeCard(int code, const QPixmap &icon, const QString &label, const QString &description,
                    QWidget *parent = nullptr);

    int code() const { return m_code; }
    QString label() const { return m_label; }
    QString description() const { return m_description; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_code;
    QPixmap m_icon;
    QString m_label;
    QString m_description;
    bool m_selected = false;
};
