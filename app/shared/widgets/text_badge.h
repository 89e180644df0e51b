#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A short white word on a rounded patch of colour (an account's "启用", a trade's "买入"), placed in
// its cell as the cell's alignment says.
class TextBadge : public QWidget
{
    Q_OBJECT
public:
    TextBadge(const QString &text, const QColor &ground, Qt::Alignment alignment = Qt::AlignCenter,
              QWidget *parent = nullptr);

    QString text() const;
    QColor ground() const { return m_ground; }

private:
    QLabel *m_label;
    QColor m_ground;
};
