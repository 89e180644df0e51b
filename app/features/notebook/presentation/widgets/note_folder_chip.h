#pragma once

#include <QPushButton>
#include <QTimer>

// A chip of the notebook's narrow folder strip. Held down long enough, it reports a long press and
// no click. Its look comes from stripStyleSheet(), set on the widget that holds the chips, and
// follows its "selected" property.
class NoteFolderChip : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int longPressMsecs = 500;

    NoteFolderChip(const QString &text, bool selected, QWidget *parent = nullptr);

    static QString stripStyleSheet();

signals:
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QTimer m_hold;
    bool m_held = false;
};
