#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QLineEdit;
class QPlainTextEdit;

// Keeps a text box within a number of characters as a person sees them (an emoji, a flag or a letter with
// its accent is one), the way QLineEdit::setMaxLength keeps a box within a number of UTF-16 units: an edit
// that would pass the limit (typed, pasted, dropped, or an input method's commit) leaves the text as it was
// and takes of what it adds only what fits, cut between whole characters, so that the user's own text is
// never cut at its end. Text the program sets past the limit is cut to it. An undo goes back to
// the text before the edit, never to one past the limit. A typed key past the limit is refused before the box
// takes it, and what fits of it goes in at once; in a line edit, what fits of another refused edit (a paste)
// goes in at the next turn of the event loop: Qt first puts back the text from before the edit, with its undo
// history. A mark that joins the character typed before it (a Thai vowel, an accent, a skin tone) takes no
// room and goes in, and one typed right after its letter's key was refused is refused with it, in both kinds
// of box.
//
// An edit cut or refused is told by refused(), for the box to say that the limit is reached:
//
//     CharacterLimit *limit = CharacterLimit::keep(m_remark, 200);
//     connect(limit, &CharacterLimit::lengthChanged, this, &Form::showLength);
//     connect(limit, &CharacterLimit::refused, m_limitReached, &QWidget::show);
class CharacterLimit : public QObject
{
    Q_OBJECT
public:
    // Limits `box` to `characters`; the limit is the box's child. A line edit's validator is the limit's.
    static CharacterLimit *keep(QPlainTextEdit *box, qsizetype characters);
    static CharacterLimit *keep(QLineEdit *box, qsizetype characters);

    qsizetype characters() const { return m_characters; }
    // The characters the box holds.
    qsizetype length() const { return m_length; }

signals:
    void lengthChanged(qsizetype length);
    // An edit would have passed the limit: what did not fit was left out.
    void refused();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The selected part of the box's text, or where its cursor stands (start and end the same).
    struct Selection
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    // The text a key's refusal left, and where it left the cursor.
    struct RefusedKey
    {
        QString text;
        qsizetype cursor = 0;
    };

    CharacterLimit(QObject *box, qsizetype characters);
    Selection selection() const;
    void insert(const QString &text);
    void documentEdited();
    void documentSettled();
    void lineEdited(const QString &text);
    void lineRefused();
    void setLength(qsizetype length);

    QPlainTextEdit *m_plain = nullptr;
    QLineEdit *m_line = nullptr;
    qsizetype m_characters;
    qsizetype m_length = 0;
    // The box's text as last kept within the limit.
    QString m_kept;
    bool m_cut = false;
    // The key refused last, while nothing else has changed the box's text or moved its cursor since.
    std::optional<RefusedKey> m_refusedKey;
};
