#pragma once

#include "shared/widgets/page_icons.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QWidget>

// A run of the market signals or stock requirements of the condition shown, each on a rounded card with
// its icon and its text, wrapped. One widget paints the run, without a layout: the list page makes a run
// at a time as the user scrolls (ScrollFeed), and a widget per card, a frame with an icon label and a
// word-wrapped label in a layout, made a condition of forty thousand indicators slow to lay out and to
// take down (two seconds of the window's thread to close the page). The cards' places at the last few
// widths asked are kept.
class ConditionIndicatorCards : public QWidget
{
    Q_OBJECT
public:
    // The gap between two cards, as between the page's other cards.
    static constexpr int gap = 8;

    ConditionIndicatorCards(PageIcons::Shape shape, const QStringList &texts, QWidget *parent = nullptr);

    qsizetype count() const { return m_texts.size(); }
    // A card's text as it shows it, cut as a peer's text is cut.
    const QString &text(qsizetype index) const { return m_texts.at(index); }
    // Where the card lies in the run at its present width.
    QRect cardRect(qsizetype index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The cards laid out at a width: each one's top and lines, and the run's height.
    struct Placed
    {
        int width;
        QList<int> tops;
        QList<QStringList> lines;
        int height;
    };
    static constexpr qsizetype keptWidths = 3;

    const Placed &placedAt(int width) const;
    int cardHeight(const QStringList &lines) const;

    QPixmap m_icon;
    QStringList m_texts;
    // Newest first: the scroll area asks its view's width with its bar and without.
    mutable QList<Placed> m_placed;
};
