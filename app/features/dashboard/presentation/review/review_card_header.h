#pragma once

#include "domain/entities/review_diary.h"
#include "shared/theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;
class QToolButton;

// The part of a review card that shows while it is closed: on the sentiment's light ground (white without a
// sentiment) the open button, a bar and a badge in the sentiment's colour, the day and the number of stock
// plans. The bar, the day and the number are painted here rather than made as widgets of their own: a tab
// brought to the end of a long diary holds thousands of cards, and closing it visits every widget of every
// card, to hide it and again to delete it. The button (a key's and a tooltip's target) and the badge's text
// (a label of the server's text) stay widgets; the ground and the badge's pill are painted here too, not
// drawn by a style sheet, which would keep tens of kilobytes of rules for each widget of every card.
class ReviewCardHeader : public QWidget
{
    Q_OBJECT
public:
    ReviewCardHeader(const ReviewDiary &review, QWidget *parent);

    QToolButton *toggle() const { return m_toggle; }
    // What the header shows: the day, the number of plans, and the bar's colour.
    const QString &dayText() const { return m_day; }
    const QString &countText() const { return m_count; }
    const QColor &barColour() const { return m_barColour; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the parts lie, as the header's box of a button, a bar and two lines of text placed them.
    struct Places
    {
        QRect toggle;
        QRect bar;
        QRect day;
        QRect badge;
        QRect count;
        QSize size;
    };
    Places places() const;
    void placeChildren();

    QString m_day;
    QString m_count;
    QColor m_barColour;
    QFont m_dayFont;
    QFont m_countFont;
    // The texts' sizes in their fonts, measured once.
    QSize m_daySize;
    QSize m_countSize;
    QToolButton *m_toggle;
    QLabel *m_badge = nullptr;
    AppTheme::ReviewHue m_hue = AppTheme::ReviewHue::BlueGrey;
};
