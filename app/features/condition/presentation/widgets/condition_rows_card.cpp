/*
 * Builds an editor card of numbered text rows and hands the texts back trimmed. The given texts
 * are split in two: the first maxRows become edit rows in m_rows, the rest stay as plain strings
 * in m_kept. Limits are checked against the sum of both. appendRow makes the widgets of one row
 * but leaves its number and button visibility unset, so the constructor, addRow and removeRow each
 * finish with updateButtons.
 */
#include "features/condition/presentation/widgets/condition_rows_card.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/text_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qreal kCornerRadius = 8;

} // namespace

ConditionRowsCard::ConditionRowsCard(const QString &title, PageIcons::Shape icon, int limit, const QString &hint,
                                     const QStringList &texts, QWidget *parent)
    : QWidget(parent), m_limit(limit), m_hint(hint), m_what(QStringLiteral("条") + title),
      m_rowsLayout(new QVBoxLayout),
      m_keptNote(LeftOutNote::create(1, m_what)),
      m_add(new TextButton(QStringLiteral("新增一行"), AppTheme::accent()))
{
    // The button stays clickable during a save; addRow itself turns the click away then.
    m_add->setIcon(PageIcons::icon(PageIcons::Shape::Add, AppTheme::accent(), 16));
    connect(m_add, &QPushButton::clicked, this, &ConditionRowsCard::addRow);

    auto *iconLabel = TextLabel::plain();
    iconLabel->setPixmap(PageIcons::pixmap(icon, AppTheme::accent(), 20));
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(iconLabel);
    head->addWidget(TextLabel::create(title, AppTheme::TextStyle::Subtitle));
    head->addWidget(TextLabel::coloured(QStringLiteral("(最多%1个)").arg(limit), AppTheme::TextStyle::Caption,
                                        AppTheme::secondaryText()));
    head->addStretch(1);
    head->addWidget(m_add);

    m_rowsLayout->setSpacing(8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addLayout(head);
    layout->addLayout(m_rowsLayout);
    m_keptNote->setWordWrap(true);
    layout->addWidget(m_keptNote);

    // With maxRows + 3 texts, maxRows rows are made and three texts are kept. With maxRows or
    // fewer, the second mid gives an empty list.
    for (const QString &text : texts.mid(0, maxRows))
        appendRow(text);
    m_kept = texts.mid(maxRows);
    // An empty list still gets one blank row to type in; texts() leaves it out while it is blank.
    if (m_rows.isEmpty())
        appendRow(QString());
    updateButtons();
}

QStringList ConditionRowsCard::texts() const
{
    // Rows are read before the kept texts, which preserves the given order. Rows holding "  a ",
    // "" and "b" give "a", "b".
    QStringList texts;
    for (const Row &row : m_rows) {
        const QString text = row.edit->text().trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    for (const QString &kept : m_kept) {
        const QString text = kept.trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

QPushButton *ConditionRowsCard::removeButton(int index) const
{
    // The index must be that of an existing row: QList::at does not accept others.
    return textCount() > 1 ? m_rows.at(index).remove : nullptr;
}

void ConditionRowsCard::addRow()
{
    // The kept texts count as well. A card given 7 texts with a limit of 5 takes a new row only
    // after three removals, at 4 texts.
    if (m_busy || textCount() >= m_limit)
        return;
    appendRow(QString());
    updateButtons();
}

void ConditionRowsCard::removeRow(int index)
{
    // The last text cannot be removed, so the card keeps at least one row.
    if (m_busy || textCount() <= 1 || index < 0 || index >= m_rows.size())
        return;
    // The row leaves m_rows first, so that numbering and counts no longer include it. Its box is
    // hidden at once but deleted later, because this call may come from the click of the button
    // inside that box.
    const Row row = m_rows.takeAt(index);
    row.box->hide();
    row.box->deleteLater();
    // The first kept text becomes the last row, directly after the rows it followed before, so the
    // order in texts() does not change.
    if (!m_kept.isEmpty())
        appendRow(m_kept.takeFirst());
    updateButtons();
}

void ConditionRowsCard::setBusy(bool busy)
{
    // Only the edits are disabled here. Adding and removing are held back by the m_busy checks in
    // addRow and removeRow.
    m_busy = busy;
    for (const Row &row : m_rows)
        row.edit->setEnabled(!busy);
}

// The card's ground is painted, not drawn by a style sheet: under a sheet Qt builds a style for every
// row's widgets, and a card of hundreds of rows held the window.
void ConditionRowsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::surface());
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

void ConditionRowsCard::appendRow(const QString &text)
{
    Row row;
    row.box = new QWidget;
    row.number = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText());
    row.number->setFixedWidth(24);
    // Given its text once made: a line edit made with its text lays a long text out twice.
    row.edit = new QLineEdit;
    row.edit->setText(text);
    row.edit->setPlaceholderText(m_hint);
    row.edit->setMinimumHeight(36);
    // A row made while the card is busy starts out disabled like the others.
    row.edit->setEnabled(!m_busy);
    row.remove = new QPushButton;
    row.remove->setFlat(true);
    row.remove->setCursor(Qt::PointingHandCursor);
    row.remove->setIcon(PageIcons::icon(PageIcons::Shape::RemoveCircle, AppTheme::errorRed()));
    row.remove->setToolTip(QStringLiteral("删除此行"));
    // The click finds its row by the box and not by an index fixed now: after row 0 is removed,
    // the row made as index 2 sits at index 1.
    QWidget *box = row.box;
    connect(row.remove, &QPushButton::clicked, this, [this, box] {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).box == box) {
                removeRow(int(i));
                return;
            }
        }
    });
    auto *layout = new QHBoxLayout(row.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(row.number);
    layout->addWidget(row.edit, 1);
    layout->addWidget(row.remove);
    m_rowsLayout->addWidget(row.box);
    m_rows.append(row);
}

void ConditionRowsCard::updateButtons()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // Indexes start at 0, the shown numbers at 1; all are written again because a removal
        // shifts the rows after it.
        m_rows.at(i).number->setText(QString::number(i + 1));
        m_rows.at(i).remove->setVisible(textCount() > 1);
    }
    m_add->setVisible(textCount() < m_limit);
    // The count changes whenever a removal moves a kept text into a row, so the note is worded
    // anew each time; with nothing kept it is hidden and its old text does not matter.
    if (!m_kept.isEmpty())
        m_keptNote->setText(LeftOutNote::text(m_kept.size(), m_what)
                            + QStringLiteral("，保存时原样保留"));
    m_keptNote->setVisible(!m_kept.isEmpty());
}
