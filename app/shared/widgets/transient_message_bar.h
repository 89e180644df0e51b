#pragma once

#include "shared/widgets/floating_note.h"

#include <QLabel>
#include <QTimer>

// A short message over the bottom of a page that hides itself after a while, in the tones of
// FloatingNote on a ground of its own. A message asked for while the page is not shown is dropped; a
// new message replaces the one shown.
//
//     m_messages = new TransientMessageBar(this, std::chrono::seconds(1));
//     m_messages->showMessage(QStringLiteral("已保存修改"));
class TransientMessageBar : public QLabel
{
    Q_OBJECT
public:
    TransientMessageBar(QWidget *page, std::chrono::milliseconds duration);

    void showMessage(const QString &text, FloatingNote::Tone tone = FloatingNote::Tone::Plain);

signals:
    void messageShown(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QTimer m_timer;
};
