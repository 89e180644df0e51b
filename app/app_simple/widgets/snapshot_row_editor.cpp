/*
 * Wires one row's fields to signals and keeps no row data of its own. Edits by the user go out as
 * signals, and the owner answers by passing the row to display(), which writes back only what
 * differs. The one piece of state, m_typing, protects a search being typed from being overwritten
 * by such an answer.
 */
#include "app_simple/widgets/snapshot_row_editor.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/snapshot_row.h"
#include "app_simple/widgets/stock_search_box.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kFieldHeight = 32;

StockSearchBox::Options stockOptions()
{
    StockSearchBox::Options options;
    options.minimumLength = SnapshotRowEditor::minimumSearchLength;
    // The 3 in this text repeats minimumSearchLength and has to change with it.
    options.placeholder = QStringLiteral("代码/名称(3字+)");
    options.fieldHeight = kFieldHeight;
    options.listWidth = 320;
    options.listMaxHeight = 200;
    options.enterTakesFirstHit = true;
    options.clearButton = false;
    return options;
}

QLineEdit *numberField(const QString &objectName, const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setMinimumHeight(kFieldHeight);
    // Only a hint to on-screen keyboards: other text can still be entered, so the figures have to
    // be checked where they are read.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

void showText(QLineEdit *field, const QString &text)
{
    // setText() moves the cursor to the end even for the same text; without the comparison,
    // showing the row again after a keystroke would throw the cursor out of the middle of a
    // number.
    if (field->text() != text)
        field->setText(text);
}

} // namespace

SnapshotRowEditor::SnapshotRowEditor(ApiService api, qint64 accountId, QWidget *parent)
    : QWidget(parent),
      m_stock(new StockSearchBox(std::move(api), accountId, stockOptions())),
      m_quantity(numberField(QStringLiteral("quantityField"), QStringLiteral("数量"))),
      m_cost(numberField(QStringLiteral("costField"), QStringLiteral("成本价")))
{
    setObjectName(QStringLiteral("snapshotRow"));
    auto *remove = new QPushButton(QStringLiteral("✕"));
    remove->setObjectName(QStringLiteral("removeRowButton"));
    remove->setToolTip(QStringLiteral("删除"));
    remove->setFlat(true);
    remove->setAutoDefault(false);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setFixedSize(kFieldHeight, kFieldHeight);

    // textEdited is emitted for the user's edits but not for setText(), so display() neither marks
    // the field as being typed in nor sends its own values back as edits.
    connect(m_stock->edit(), &QLineEdit::textEdited, this, [this] { m_typing = true; });
    connect(m_stock, &StockSearchBox::hitChosen, this, [this](const StockSearchResult &hit) {
        // Cleared before the signal goes out, so that a display() called in answer to it replaces
        // the typed search with the chosen stock although the field still has the focus.
        m_typing = false;
        emit stockChosen(hit);
    });
    connect(m_quantity, &QLineEdit::textEdited, this, &SnapshotRowEditor::quantityEdited);
    connect(m_cost, &QLineEdit::textEdited, this, &SnapshotRowEditor::costEdited);
    connect(remove, &QPushButton::clicked, this, &SnapshotRowEditor::removeClicked);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // At the top: a failed search's line under the stock box makes the row taller than its fields.
    layout->addWidget(m_stock, 3, Qt::AlignTop);
    layout->addWidget(m_quantity, 2, Qt::AlignTop);
    layout->addWidget(m_cost, 2, Qt::AlignTop);
    layout->addWidget(remove, 0, Qt::AlignTop);
}

QString SnapshotRowEditor::sheet()
{
    // The selector starts from the row's object name, so a single sheet on the holding widget
    // reaches the delete button of every row below it.
    return QStringLiteral("#snapshotRow QPushButton#removeRowButton { color: %1; border: none; }")
        .arg(AppTheme::css(AppTheme::errorRed()));
}

void SnapshotRowEditor::display(const SnapshotRow &row)
{
    // Typed text survives only while the field has the focus; once the focus has gone, the next
    // display() puts the row's own text back.
    if (!m_typing || !m_stock->edit()->hasFocus()) {
        m_typing = false;
        m_stock->showText(row.displayText);
    }
    showText(m_quantity, row.quantityText);
    showText(m_cost, row.costText);
}
