/*
 * Shows the tiers of one fee as editable lines, with wording and object names picked by the fee
 * kind. The list m_rows holds the fields of each line and is the one record of the rows: rows()
 * and showChecks() read the text straight from those fields. setRows() rebuilds the lines without
 * a signal, while typing, adding and removing by hand emit rowsChanged(). Whoever changes m_rows
 * calls updateEmptyBox() afterwards, so that the grey box and the lines never show together.
 */
#include "features/account/presentation/widgets/fee_tier_editor.h"

#include "shared/theme/app_theme.h"
#include "features/account/presentation/form/account_form_rules.h"
#include "features/account/presentation/widgets/account_icons.h"
#include "features/account/presentation/widgets/account_text_field.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct KindTexts
{
    const char *title;
    const char *note;
    const char *periodLabel;
    const char *periodHint;
    const char *empty;
};

// The pointers lead to string literals, which live for the whole run, so the struct can be
// returned and copied freely. A kind other than Redemption gets the back-end texts.
KindTexts textsOf(FeeTierText::Kind kind)
{
    if (kind == FeeTierText::Kind::Redemption) {
        return {"赎回费阶梯",
                "持有天数 ≤ 设定值时按对应费率%收取（如 7天以内1.5%），按天数升序，最后一条填 999999 表示更久",
                "持有天数", "如 7 / 30 / 999999", "暂无阶梯，点击\"添加阶梯\"配置赎回费率"};
    }
    return {"B类后端费率阶梯", "持有年数 ≤ 设定值时按对应费率%收取（如满1年1.5%），按年数升序，最后一条填 999 表示更久",
            "持有年数", "如 1 / 2 / 999", "暂无阶梯，点击\"添加阶梯\"配置后端费率"};
}

// The label starts without a parent. The layout that takes it in gives it one, and with that an
// owner.
QLabel *wrappedLabel(const QString &text, AppTheme::TextStyle style, const QColor &color)
{
    auto *label = TextLabel::plain(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(style));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

} // namespace

FeeTierEditor::FeeTierEditor(FeeTierText::Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_add(new QPushButton(QStringLiteral("添加阶梯"))),
      m_rowLayout(new QVBoxLayout), m_empty(nullptr)
{
    const KindTexts texts = textsOf(kind);
    setObjectName(kind == FeeTierText::Kind::Redemption ? QStringLiteral("redeemTiers")
                                                         : QStringLiteral("backendTiers"));
    m_add->setObjectName(QStringLiteral("addTierButton"));
    // In a dialog an auto-default button is clicked by Enter, so Enter in a text field could add a
    // tier.
    m_add->setAutoDefault(false);
    m_add->setIcon(AccountIcons::icon(AccountIcons::Shape::Add, AppTheme::accent(), 16));
    m_add->setFlat(true);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px; }"
                                        "QPushButton:disabled { color: %2; }")
                             .arg(AppTheme::accent().name(), AppTheme::disabledText().name()));
    // The box is updated before the signal goes out, so a listener already finds the new blank row
    // in rows() and the box hidden.
    connect(m_add, &QPushButton::clicked, this, [this] {
        appendRow({});
        updateEmptyBox();
        emit rowsChanged();
    });

    auto *header = new QHBoxLayout;
    header->addWidget(wrappedLabel(QString::fromUtf8(texts.title), AppTheme::TextStyle::BodyStrong,
                                   AppTheme::textColor(AppTheme::TextStyle::Body)),
                      1);
    header->addWidget(m_add);

    m_empty = wrappedLabel(QString::fromUtf8(texts.empty), AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    m_empty->setObjectName(QStringLiteral("emptyTiers"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(44);
    // This replaces the style that wrappedLabel() set, so the text colour is given again. The
    // selector matches by the object name set above.
    m_empty->setStyleSheet(QStringLiteral("#emptyTiers { color: %1; background: %2; border-radius: 6px; }")
                               .arg(AppTheme::secondaryText().name(), AppTheme::subtleBackground().name()));

    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(8);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(
        wrappedLabel(QString::fromUtf8(texts.note), AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    // The rows' layout was made without a parent and gets its owner here. The empty box sits right
    // below it, in the place where the first row would appear.
    layout->addLayout(m_rowLayout);
    layout->addWidget(m_empty);
    updateEmptyBox();
}

// Replaces the rows without emitting rowsChanged(). The old lines are deleted at once, so this
// must not run inside a signal from one of their own widgets, for example from a slot on
// rowsChanged() while the user types: the sender would be destroyed in the middle of its signal.
void FeeTierEditor::setRows(const QList<FeeTierRow> &rows)
{
    // Deleting the line also deletes its two fields and its button, which are its children, and
    // takes it out of the layout. The pointers in m_rows dangle until the list is cleared.
    for (const Row &row : std::as_const(m_rows))
        delete row.line;
    m_rows.clear();
    for (const FeeTierRow &row : rows)
        appendRow(row);
    updateEmptyBox();
}

QList<FeeTierRow> FeeTierEditor::rows() const
{
    QList<FeeTierRow> rows;
    for (const Row &row : m_rows)
        rows.append({row.period->text(), row.rate->text()});
    return rows;
}

// Each field is judged by its own text; the rows are not compared with one another. The kind goes
// along with the period because days and years have different rules.
void FeeTierEditor::showChecks()
{
    for (const Row &row : std::as_const(m_rows)) {
        row.period->setError(AccountFormRules::checkTierPeriod(row.period->text(), m_kind));
        row.rate->setError(AccountFormRules::checkTierRate(row.rate->text()));
    }
}

// Adds one line at the end of both the layout and m_rows, which keeps the two in the same order.
// It neither emits rowsChanged() nor updates the empty box: the callers do that, setRows() once
// after its last row.
void FeeTierEditor::appendRow(const FeeTierRow &values)
{
    const KindTexts texts = textsOf(m_kind);
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("tierRow"));
    auto *period = new AccountTextField(QString::fromUtf8(texts.periodLabel), QString::fromUtf8(texts.periodHint));
    period->lineEdit()->setObjectName(QStringLiteral("tierPeriod"));
    // The hint picks the on-screen keyboard and does not stop other characters from a real one, so
    // the period still needs its check.
    period->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    period->setText(values.period);
    auto *rate = new AccountTextField(QStringLiteral("费率(%)"), QStringLiteral("如 1.5"));
    rate->lineEdit()->setObjectName(QStringLiteral("tierRate"));
    rate->setDecimalKeyboard();
    rate->setText(values.rate);
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("removeTierButton"));
    remove->setToolTip(QStringLiteral("删除该阶梯"));
    remove->setIcon(AccountIcons::icon(AccountIcons::Shape::RemoveCircle, AppTheme::errorRed(), 20));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);

    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The fields share the width beside the button 3 to 2 where their size limits allow it: of 500
    // pixels the period gets 300 and the rate 200.
    layout->addWidget(period, 3, Qt::AlignTop);
    layout->addWidget(rate, 2, Qt::AlignTop);
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    m_rowLayout->addWidget(line);
    m_rows.append({line, period, rate});

    // The fields are connected after their texts were set, so filling a row does not count as an
    // edit.
    connect(period, &AccountTextField::textEdited, this, &FeeTierEditor::rowsChanged);
    connect(rate, &AccountTextField::textEdited, this, &FeeTierEditor::rowsChanged);
    // The line itself is captured, not its index, since indexes shift: once the first of three
    // rows is gone, the third has index 1 instead of 2.
    connect(remove, &QToolButton::clicked, this, [this, line] { removeRow(line); });
}

void FeeTierEditor::removeRow(QWidget *line)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).line == line) {
            m_rows.removeAt(i);
            // The click comes from a button inside this line, so the line may only be deleted
            // after the signal has returned. Hiding it makes it vanish from view at once.
            line->deleteLater();
            line->hide();
            break;
        }
    }
    updateEmptyBox();
    emit rowsChanged();
}

void FeeTierEditor::updateEmptyBox()
{
    m_empty->setVisible(m_rows.isEmpty());
}
