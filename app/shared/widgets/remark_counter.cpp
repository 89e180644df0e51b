/*
 * Shows how many characters a text box holds against the shared maximum, and a notice once an edit
 * has been refused. Both public constructors build the labels through the private one, then attach
 * a limit to the box and follow its signals. The limit object does the counting and cutting; this
 * widget reflects what it reports.
 */
#include "shared/widgets/remark_counter.h"

#include "core/utils/whole_characters.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/character_limit.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>

RemarkCounter::RemarkCounter(QWidget *parent)
    : QWidget(parent),
      m_count(TextLabel::create({}, AppTheme::TextStyle::Caption, this)),
      m_reached(TextLabel::coloured(QStringLiteral("已达字数上限"), AppTheme::TextStyle::Caption,
                                    AppTheme::errorRed(), this))
{
    m_count->setObjectName(QStringLiteral("remarkCounter"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_reached->setObjectName(QStringLiteral("remarkLimitReached"));
    m_reached->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addStretch(1);
    layout->addWidget(m_reached);
    layout->addWidget(m_count);
}

RemarkCounter::RemarkCounter(QPlainTextEdit *box, QWidget *parent)
    : RemarkCounter(parent)
{
    follow(CharacterLimit::keep(box, maxLength));
}

RemarkCounter::RemarkCounter(QLineEdit *box, QWidget *parent)
    : RemarkCounter(parent)
{
    follow(CharacterLimit::keep(box, maxLength));
}

int RemarkCounter::length(const QString &text)
{
    // Counts by the user's characters rather than by QString's UTF-16 units, where a single emoji
    // can take two or more.
    return int(WholeCharacters::count(text));
}

void RemarkCounter::follow(CharacterLimit *limit)
{
    connect(limit, &CharacterLimit::lengthChanged, this, &RemarkCounter::showLength);
    connect(limit, &CharacterLimit::refused, m_reached, &QWidget::show);
    // The box may already hold text, so the first count is shown without waiting for a change.
    showLength(limit->length());
}

void RemarkCounter::showLength(qsizetype length)
{
    m_count->setText(QStringLiteral("%1/%2").arg(length).arg(maxLength));
    const bool full = length >= maxLength;
    // Reaching 200 doesn't raise the notice, a refused edit does; it stays until the length falls
    // to 199 or less.
    if (!full)
        m_reached->hide();
    // The colour is set again only when the limit is crossed, so typing from 12 to 13 leaves the
    // style sheet alone. The empty-sheet test lets the first call through, when both flags are
    // still false.
    if (full == m_full && !m_count->styleSheet().isEmpty())
        return;
    m_full = full;
    m_count->setStyleSheet(
        QStringLiteral("color: %1;").arg((full ? AppTheme::errorRed() : AppTheme::secondaryText()).name()));
}
