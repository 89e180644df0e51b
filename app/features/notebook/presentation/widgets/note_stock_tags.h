#pragma once

#include <QListView>
#include <QStringList>

class NoteStockTagDelegate;
class NoteStockTagModel;

// A note's stocks as they flow, left to right and wrapping, under its title: the reader's tags, or the
// editor's chips, each with a cross that removes it, followed by "+ 添加股票". A note may carry hundreds of
// thousands of stocks, and every one must be reached: a view over the keys that draws only the items in
// view, laid out a batch at a time. It is as tall as its items up to `maxLines` lines, and scrolls past them,
// so that the body keeps its room.
class NoteStockTags : public QListView
{
    Q_OBJECT
public:
    static constexpr int maxLines = 4;

    // `removable`: the editor's chips, with their crosses and the add button.
    explicit NoteStockTags(bool removable, QWidget *parent = nullptr);

    // The same keys again keep the items and the place.
    void setKeys(const QStringList &keys);
    const QStringList &keys() const;
    // Appends the keys not held yet, in order.
    void addKeys(const QStringList &keys);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void addRequested();

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void placeAddButton();
    void remove(const QModelIndex &index);
    int shownHeight() const;

    NoteStockTagModel *m_model;
    NoteStockTagDelegate *m_delegate;
    bool m_removable;
    // The height of the items laid out, as last measured.
    int m_contentHeight = 0;
};
