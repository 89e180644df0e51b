#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

// A block of the overview's figures, painted in one piece: rows of equal cells, each its caption in
// small grey above the value (one line, cut with an ellipsis), with a thin divider above every row.
// A strip of ten cards holds well over a hundred figures; as widgets of their own they would cost
// more to make than the whole day table.
class OverviewFigureGrid : public QWidget
{
    Q_OBJECT
public:
    struct Figure
    {
        QString caption{};
        QString value{};
        QColor color{};
        // The caption beside the value instead of above it, the row to itself.
        bool captionBeside = false;
    };

    OverviewFigureGrid(QList<QList<Figure>> rows, bool dividers, QWidget *parent = nullptr);

    // The figure under a caption, or none.
    std::optional<Figure> figure(const QString &caption) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rowHeight(const QList<Figure> &row) const;

    QList<QList<Figure>> m_rows;
    bool m_dividers;
};
