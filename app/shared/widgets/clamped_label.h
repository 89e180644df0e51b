#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A text that wraps onto at most `maxLines` lines; what does not fit ends the last line with an
// ellipsis. Its height follows its width; text() stays whole.
class ClampedLabel : public QWidget
{
    Q_OBJECT
public:
    ClampedLabel(const QString &text, int maxLines, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    // The lines drawn at `width`.
    QStringList linesAt(int width) const;
    // The lines of `text` in `font` at `width`, as a label of `maxLines` lines draws them.
    static QStringList lines(const QString &text, const QFont &font, int maxLines, int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_maxLines;
    QColor m_color;
};
