#include "shared/widgets/remark_counter.h"

#include "core/utils/whole_characters.h"
#include "shared/theme/app_theme.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

RemarkCounter::RemarkCounter(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("remarkCounter"));
    setTextFormat(Qt::PlainText);
    setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

RemarkCounter::RemarkCounter(QPlainTextEdit *box, QWidget *parent)
    : RemarkCounter(parent)
{
    connect(box, &QPlainTextEdit::textChanged, this, [this, box] { keepWithinLimit(box); });
    keepWithinLimit(box);
}

RemarkCounter::RemarkCounter(QLineEdit *box, QWidget *parent)
    : RemarkCounter(parent)
{
    connect(box, &QLineEdit::textChanged, this, [this, box] { keepWithinLimit(box); });
    keepWithinLimit(box);
}

int RemarkCounter::length(const QString &text)
{
    return int(WholeCharacters::count(text));
}

// The cut goes through the document, so that an undo brings back what was there before it. It changes
// the text again, which comes back here within the limit: the box's other listeners hear the cut text.
void RemarkCounter::keepWithinLimit(QPlainTextEdit *box)
{
    const QString text = box->toPlainText();
    const int count = length(text);
    if (count <= maxLength) {
        showLength(count);
        return;
    }
    QTextCursor cut(box->document());
    cut.setPosition(int(WholeCharacters::endOf(text, maxLength)));
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void RemarkCounter::keepWithinLimit(QLineEdit *box)
{
    const QString text = box->text();
    const int count = length(text);
    if (count <= maxLength) {
        showLength(count);
        return;
    }
    const qsizetype end = WholeCharacters::endOf(text, maxLength);
    const int cursor = int(std::min<qsizetype>(box->cursorPosition(), end));
    box->setText(text.left(end));
    box->setCursorPosition(cursor);
}

void RemarkCounter::showLength(int length)
{
    setText(QStringLiteral("%1/%2").arg(length).arg(maxLength));
    const bool full = length >= maxLength;
    if (full == m_full && !styleSheet().isEmpty())
        return;
    m_full = full;
    setStyleSheet(QStringLiteral("color: %1;").arg((full ? AppTheme::errorRed() : AppTheme::secondaryText()).name()));
}
