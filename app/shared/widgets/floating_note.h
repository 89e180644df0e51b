#pragma once

#include <QColor>
#include <QLabel>

#include <chrono>

// A short dark note over the bottom of a window that goes away by itself; it takes no clicks and
// follows the window when it is resized.
class FloatingNote : public QLabel
{
    Q_OBJECT
public:
    // Dark for news, light red for an error, green for a change that was saved.
    enum class Tone { Plain, Error, Success };
    struct Colours
    {
        QColor ground;
        QColor text;
    };

    // The colours of a message in `tone`, `plain` those of a plain one: the compact pages' message bar
    // draws its tones as the note does, on a plain ground of its own.
    static Colours colours(Tone tone, const Colours &plain);

    // Shows `text` over the bottom of `host`'s window; nothing when there is no host.
    static FloatingNote *show(QWidget *host, const QString &text,
                              std::chrono::milliseconds duration = std::chrono::seconds(2),
                              Tone tone = Tone::Plain);
    // The same in place of every note the window shows now: notes of one flow that follow each other
    // quickly ("上传中…", then the result) never pile up.
    static FloatingNote *showAlone(QWidget *host, const QString &text,
                                   std::chrono::milliseconds duration = std::chrono::seconds(2));

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FloatingNote(QWidget *window, const QString &text, Tone tone);
    void place();
};
