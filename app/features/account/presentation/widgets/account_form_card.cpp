/*
 * Lays out a titled card whose rows can be replaced at any time without destroying the controls in
 * them. setRows takes the old layout items away, places the new rows, then compares them with the
 * remembered m_placed list to hide what dropped out.
 */
#include "features/account/presentation/widgets/account_form_card.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AccountFormCard::AccountFormCard(const QPixmap &icon, const QString &title, QWidget *parent)
    : QFrame(parent), m_title(TextLabel::plain(title)), m_rows(new QVBoxLayout)
{
    // The type selector limits the border to the card itself; the labels inside do not pick it up.
    setStyleSheet(QStringLiteral("AccountFormCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(AppTheme::surface().name(), AppTheme::divider().name()));

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *iconLabel = TextLabel::plain();
    iconLabel->setPixmap(icon);
    header->addWidget(iconLabel);
    m_title->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    header->addWidget(m_title, 1);

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(14);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(14);
    layout->addLayout(header);
    layout->addLayout(m_rows);
}

void AccountFormCard::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString AccountFormCard::title() const
{
    return m_title->text();
}

void AccountFormCard::setRows(const QList<QList<QWidget *>> &rows)
{
    clearRows();
    for (const QList<QWidget *> &row : rows) {
        if (row.size() == 1) {
            m_rows->addWidget(row.first());
        } else {
            auto *line = new QHBoxLayout;
            line->setSpacing(12);
            for (QWidget *control : row)
                line->addWidget(control, 1, Qt::AlignTop);
            m_rows->addLayout(line);
        }
        // Showing comes after the row has joined m_rows, because only then is a control a child of
        // the card; a parentless widget would open as its own window.
        for (QWidget *control : row) {
            control->show();
            m_placed.removeAll(control);
        }
    }
    // What remains in m_placed was on the card before but is in none of the new rows.
    for (QWidget *control : std::as_const(m_placed))
        control->hide();
    m_placed.clear();
    for (const QList<QWidget *> &row : rows)
        m_placed.append(row);
}

void AccountFormCard::clearRows()
{
    // Deleting a widget's layout item leaves the widget alive, so the controls can be placed
    // again.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QLayout *line = item->layout()) {
            while (QLayoutItem *inner = line->takeAt(0))
                delete inner;
        }
        delete item;
    }
}
