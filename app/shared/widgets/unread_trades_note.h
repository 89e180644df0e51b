#pragma once

#include <QLabel>

// The line a screen shows with a trade history whose reading stopped before the server's last page (at
// its bound, or at a page the server sent again): the trades shown are not all there are, and a user
// reading totals or the oldest trade must know it. Hidden for a history read to its end.
class UnreadTradesNote : public QLabel
{
    Q_OBJECT
public:
    explicit UnreadTradesNote(QWidget *parent = nullptr);

    // "仅读取到 41000 条交易记录，服务器上还有更多记录未能读取".
    static QString text(qsizetype read);

    // Shown, saying how many were read, for a history that is not complete; hidden otherwise.
    void showFor(qsizetype read, bool complete);
};
