#pragma once

#include <QScrollArea>

class QLabel;

// A note's title in the reader: on as many lines as it needs up to `maxLines`, then scrolling within
// those lines. A title may be thousands of characters long (the server keeps any length); wrapped whole
// it filled the reading pane and left no room for the body, which could then not be reached.
class NoteTitleView : public QScrollArea
{
    Q_OBJECT
public:
    explicit NoteTitleView(int maxLines, QWidget *parent = nullptr);

    void setText(const QString &text);
    QLabel *label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    QLabel *m_label;
    int m_maxLines;
};
