/*
 * Cuts a line edit's text back to the leading part its pattern accepts after each edit by the
 * user; setText() does not emit textEdited, so the correction does not start the filter again.
 */
#include "shared/widgets/leading_match_filter.h"

#include <QLineEdit>

#include <algorithm>

LeadingMatchFilter::LeadingMatchFilter(QLineEdit *edit, const QString &pattern)
    : QObject(edit),
      m_edit(edit),
      m_pattern(pattern)
{
    connect(edit, &QLineEdit::textEdited, this, &LeadingMatchFilter::filter);
}

QString LeadingMatchFilter::kept(const QString &text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() && match.capturedStart() == 0 ? match.captured(0) : QString();
}

void LeadingMatchFilter::filter(const QString &text)
{
    const QString filtered = kept(text, m_pattern);
    if (filtered == text)
        return;
    // setText() puts the cursor at the end, so its place is restored, capped at the shorter text:
    // 12.345 with the cursor at 6 becomes 12.34 with it at 5.
    const int cursor = std::min<int>(m_edit->cursorPosition(), int(filtered.size()));
    m_edit->setText(filtered);
    m_edit->setCursorPosition(cursor);
}
