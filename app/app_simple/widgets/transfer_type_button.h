#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>

// One half of the transfer dialog's type selector. The selected half is tinted with its accent colour,
// its label bold in that colour over a short accent bar; the other half's label is grey. Selection
// changes fade over 200 ms.
class TransferTypeButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int fadeMsecs = 200;

    TransferTypeButton(int fundType, const QString &label, const QColor &accent, QWidget *parent = nullptr);

    int fundType() const { return m_fundType; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_fundType;
    QColor m_accent;
    bool m_selected = false;
    // 0 unselected, 1 selected; in between while fading.
    qreal m_emphasis = 0;
    QVariantAnimation m_fade;
};
