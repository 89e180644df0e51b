#pragma once

#include <QObject>
#include <QRegularExpression>

class QLineEdit;

// Keeps of what the user types into a line edit only the leading part that matches a pattern: with
// "^[0-9]+\.?[0-9]{0,2}", typing a third decimal into 12.34 leaves 12.34, and a lone point leaves the
// field empty. A validator would refuse the whole edit instead, so a pasted "12.345" could never become
// 12.34. The filtered text is in place before textEdited reaches the edit's other listeners connected
// after the filter.
class LeadingMatchFilter : public QObject
{
    Q_OBJECT
public:
    // `pattern` should be anchored at the start ("^...").
    LeadingMatchFilter(QLineEdit *edit, const QString &pattern);

    // The leading part of `text` that the pattern matches; empty when it matches none.
    static QString kept(const QString &text, const QRegularExpression &pattern);

private:
    void filter(const QString &text);

    QLineEdit *m_edit;
    QRegularExpression m_pattern;
};
