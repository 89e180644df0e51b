#pragma once

#include <QList>
#include <QWidget>

class AccountTypeCard;

// The five account types of the editor as cards, three to a line, 10 apart. Picking a card other
// than the selected one reports its type; the selected card does nothing.
class AccountTypeSelector : public QWidget
{
    Q_OBJECT
public:
    explicit AccountTypeSelector(QWidget *parent = nullptr);

    void setSelected(int code);
    int selected() const { return m_selected; }
    const QList<AccountTypeCard *> &cards() const { return m_cards; }

signals:
    void typePicked(int code);

private:
    QList<AccountTypeCard *> m_cards;
    int m_selected = 0;
};
