/*
 * Turns typing in a line edit into a trimmed search string and announces it. The field's
 * textChanged signal is the one way in: it updates the stored search, swaps the clear button with
 * the idle note and emits searchChanged. The clear button takes the same path, since it merely
 * empties the field.
 */
#include "features/dashboard/presentation/common/search_box.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kFieldWidth = 280;
constexpr int kSearchIconSize = 16;

} // namespace

SearchBox::SearchBox(const QString &hint, Clear clear, const QString &idleNote, QWidget *parent)
    : QWidget(parent), m_field(new QLineEdit)
{
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFixedWidth(kFieldWidth);
    m_field->setMinimumHeight(34);
    m_field->setPlaceholderText(hint);
    m_field->addAction(DashboardIcons::pixmap(DashboardIcons::Shape::Search, AppTheme::secondaryText(), kSearchIconSize),
                       QLineEdit::LeadingPosition);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 6px;"
                                          " background: %2; } QLineEdit:focus { border-color: %3; }")
                               .arg(AppTheme::divider().darker(110).name(), AppTheme::surface().name(),
                                    AppTheme::accent().name()));
    const QPixmap cross = DashboardIcons::pixmap(DashboardIcons::Shape::Clear, AppTheme::secondaryText(), kSearchIconSize);
    if (clear == Clear::TextButton) {
        m_clear = DialogPanel::textButton(QStringLiteral("清除"), AppTheme::secondaryText());
    } else {
        // The icon-only button has no label, so the tooltip is what names its action.
        m_clear = DialogPanel::textButton(QString());
        m_clear->setFixedSize(28, 28);
        m_clear->setToolTip(QStringLiteral("清除"));
    }
    m_clear->setObjectName(QStringLiteral("clearSearchButton"));
    m_clear->setIcon(cross);
    // The field starts empty and textChanged has not fired yet, so the starting state is set by
    // hand; the note, if there is one, starts visible.
    m_clear->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_field);
    layout->addWidget(m_clear);
    if (!idleNote.isEmpty()) {
        m_note = TextLabel::plain(idleNote);
        m_note->setObjectName(QStringLiteral("searchNote"));
        m_note->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
        QPalette palette = m_note->palette();
        palette.setColor(QPalette::WindowText, AppTheme::secondaryText());
        m_note->setPalette(palette);
        layout->addWidget(m_note);
    }
    // Takes the spare width, so the field and what follows it stay together at the leading edge.
    layout->addStretch(1);
    connect(m_field, &QLineEdit::textChanged, this, &SearchBox::onTextChanged);
    connect(m_clear, &QPushButton::clicked, m_field, &QLineEdit::clear);
}

void SearchBox::onTextChanged(const QString &text)
{
    // Text of spaces alone counts as no search: "  " gives "", which hides the clear button and
    // keeps the note.
    m_search = text.trimmed();
    m_clear->setVisible(!m_search.isEmpty());
    if (m_note)
        m_note->setVisible(m_search.isEmpty());
    // Sent on each change of the raw text, even when the trimmed search stays the same: going from
    // "ab" to "ab " emits "ab" again.
    emit searchChanged(m_search);
}
