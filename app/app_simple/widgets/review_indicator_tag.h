#pragma once

#include <QAbstractButton>

// A small tag of the review diary beside a stock: a buy indicator, green with a check mark while it
// counts and grey once the user switched it off; or the orange impulse mark with a lightning bolt. The
// label is the indicator's short name, the tool tip its whole name.
class ReviewIndicatorTag : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Kind { Indicator, Impulse };

    ReviewIndicatorTag(const QString &indicator, Kind kind, QWidget *parent = nullptr);

    const QString &indicator() const { return m_indicator; }
    Kind kind() const { return m_kind; }
    // Drawn green and ticked when on, grey when off; the impulse mark is always on.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_indicator;
    Kind m_kind;
    bool m_active = true;
};
