#pragma once

#include <QAbstractButton>

// One choice of a group: a ring (thick and in the accent colour when chosen, thin and grey otherwise),
// the choice's title (semibold when chosen) and its note. A click anywhere on the row chooses it.
class SettingsChoiceRow : public QAbstractButton
{
    Q_OBJECT
public:
    SettingsChoiceRow(const QString &title, const QString &note, QWidget *parent = nullptr);

    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_text;
    bool m_chosen = false;
};
