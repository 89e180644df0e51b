#pragma once

#include "domain/entities/review_diary.h"
#include "shared/theme/app_theme.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QStringList>

class QToolButton;
class QVariantAnimation;
class ReviewBatchedFlow;

// One review on the review tab: a header on the sentiment's light ground (white without a sentiment)
// with the open button, a bar and a badge in the sentiment's colour, the day and the number of stock
// plans; and, while open, the remark and the plans. Opening and closing fade the body in 220 ms. A
// tap anywhere on the card, or on its button, asks to open or close it. The body is made when the card
// is first open, with planBatch plans, and "加载更多" under them makes the next ones: a review may hold
// any number of plans, each the user's own, and the card lies in the tab's list with no scroll of its own.
class ReviewDiaryCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int fadeMsecs = 220;
    // The remark is shown up to this many characters: a word-wrapped label lays out all it holds.
    static constexpr qsizetype maxRemarkLength = 2000;
    // The plans made when the card is first open, and at each press of "加载更多" after them.
    static constexpr qsizetype planBatch = 50;

    // `indicators` and `impulse` by stock code, as the tab looked them up.
    ReviewDiaryCard(const ReviewDiary &review, bool open, const QMap<QString, QStringList> &indicators,
                    const QMap<QString, bool> &impulse, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open, bool animated);
    // The remark and the plans; none until the card is first open.
    QWidget *body() const { return m_body; }
    // The stocks' marks as the tab looked them up again: the plans made show them at once, the others
    // when they are made.
    void setMarks(const QMap<QString, QStringList> &indicators, const QMap<QString, bool> &impulse);

signals:
    void toggleRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildBody();
    void buildSuggestions();
    void restyle();
    void showBodyShare(qreal share);

    bool m_open;
    AppTheme::ReviewHue m_hue;
    QToolButton *m_toggle = nullptr;
    QWidget *m_body = nullptr;
    QString m_remark;
    // Where the plans go when the card is first open, a batch of them at a time; all the review's plans,
    // and the marks of those still to make.
    ReviewBatchedFlow *m_suggestions = nullptr;
    QList<StockSuggestion> m_plans;
    QMap<QString, QStringList> m_indicators;
    QMap<QString, bool> m_impulse;
    QPointer<QVariantAnimation> m_fade;
};
