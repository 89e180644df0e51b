/*
 * Stacks a caption, a plain text edit three lines high and a counter bound to that edit, and
 * returns the text as typed, without trimming.
 */
#include "app_simple/widgets/trade_remark_field.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/remark_counter.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kVisibleLines = 3;

} // namespace

TradeRemarkField::TradeRemarkField(QWidget *parent)
    : QWidget(parent),
      m_edit(new QPlainTextEdit)
{
    auto *caption = TextLabel::plain(QStringLiteral("备注"));
    caption->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    m_edit->setObjectName(QStringLiteral("remarkEdit"));
    m_edit->setPlaceholderText(QStringLiteral("可选"));
    // Otherwise Tab would insert a tab character and keep the focus in the edit.
    m_edit->setTabChangesFocus(true);
    const int lineHeight = m_edit->fontMetrics().lineSpacing();
    const int documentMargin = static_cast<int>(m_edit->document()->documentMargin());
    // Margin and frame lie above and below the text, hence the doubling: a line of 16, a margin of
    // 4 and a frame of 1 give 48 + 10 = 58.
    const int margins = 2 * (documentMargin + m_edit->frameWidth());
    m_edit->setFixedHeight(lineHeight * kVisibleLines + margins);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption);
    layout->addWidget(m_edit);
    layout->addWidget(new RemarkCounter(m_edit));
}

QString TradeRemarkField::text() const
{
    return m_edit->toPlainText();
}
