#pragma once

#include <QAbstractButton>

// One account of the compact account strip: its short name on one line, shrunk to fit; the selected
// tab is bold and blue with a blue underline.
class MobileAccountTab : public QAbstractButton
{
    Q_OBJECT
public:
    MobileAccountTab(const QString &label, bool selected, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
};
