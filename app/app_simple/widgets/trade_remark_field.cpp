#include "app_simple/widgets/trade_remark_field.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

constexpr int kVisibleLines = 3;

} // namespace

TradeRemarkField::TradeRemarkField(QWidget *parent)
    : QWidget(parent),
      m_edit(new QPlainTextEdit),
      m_counter(TextLabel::plain())
{
    auto *caption = TextLabel::plain(QStringLiteral("备注"));
    caption->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    m_edit->setObjectName(QStringLiteral("remarkEdit"));
    m_edit->setPlaceholderText(QStringLiteral("可选"));
    m_edit->setTabChangesFocus(true);
    const int lineHeight = m_edit->fontMetrics().lineSpacing();
    const int documentMargin = static_cast<int>(m_edit->document()->documentMargin());
    const int margins = 2 * (documentMargin + m_edit->frameWidth());
    m_edit->setFixedHeight(lineHeight * kVisibleLines + margins);
    m_counter->setObjectName(QStringLiteral("remarkCounter"));
    m_counter->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_counter->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::secondaryText().name()));
    m_counter->setAlignment(Qt::AlignRight);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &TradeRemarkField::keepWithinLimit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption);
    layout->addWidget(m_edit);
    layout->addWidget(m_counter);
    keepWithinLimit();
}

QString TradeRemarkField::text() const
{
    return m_edit->toPlainText();
}

void TradeRemarkField::keepWithinLimit()
{
    QString text = m_edit->toPlainText();
    if (text.size() > maxLength) {
        // Never split a character made of two UTF-16 units.
        int cut = maxLength;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
        const QSignalBlocker quiet(m_edit);
        m_edit->setPlainText(text);
        m_edit->moveCursor(QTextCursor::End);
    }
    m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(maxLength));
}
