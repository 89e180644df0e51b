#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;

// A row of segments on a light track, one of them selected and drawn raised in the accent colour. It
// reports every tap, also on the selected segment; the owner decides what a tap selects.
class SegmentedToggle : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedToggle(const QStringList &labels, QWidget *parent = nullptr);

    void setSelected(int index);
    int selected() const { return m_selected; }
    QPushButton *segment(int index) const { return m_segments.value(index); }
    int count() const { return int(m_segments.size()); }

signals:
    void tapped(int index);

private:
    void restyle();

    QList<QPushButton *> m_segments;
    int m_selected = 0;
};
