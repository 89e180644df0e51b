#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QVBoxLayout;
class QWidget;

// A white rounded card of the account editor: an icon and a title over rows of controls. Each row
// holds one control on its own line or several side by side in equal parts. The rows are set anew
// whenever what the form shows changes; controls left out are hidden, not deleted.
class AccountFormCard : public QFrame
{
    Q_OBJECT
public:
    AccountFormCard(const QPixmap &icon, const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setRows(const QList<QList<QWidget *>> &rows);

private:
    void clearRows();

    QLabel *m_title;
    QVBoxLayout *m_rows;
    QList<QWidget *> m_placed;
};
