/*
 * Shows the page number between two buttons and passes their clicks on as signals. A click changes
 * nothing here: the number and the buttons follow when the owner calls setPage.
 */
#include "trade/presentation/widgets/trade_record_pager.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>

TradeRecordPager::TradeRecordPager(QWidget *parent)
    : QWidget(parent),
      m_previous(new TextButton(QStringLiteral("上一页"), AppTheme::accent())),
      m_page(TextLabel::plain()),
      m_next(new TextButton(QStringLiteral("下一页"), AppTheme::accent()))
{
    m_previous->setObjectName(QStringLiteral("previousPage"));
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_page->setObjectName(QStringLiteral("pageText"));
    m_page->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    connect(m_previous, &QPushButton::clicked, this, &TradeRecordPager::previousRequested);
    connect(m_next, &QPushButton::clicked, this, &TradeRecordPager::nextRequested);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addStretch(1);
    layout->addWidget(m_previous);
    layout->addWidget(m_page);
    layout->addWidget(m_next);
    layout->addStretch(1);
    // Both buttons start disabled, as page 1 has no page before it and no next one is known yet.
    setPage(1, false);
}

void TradeRecordPager::setPage(int page, bool hasNext)
{
    m_page->setText(QStringLiteral("第 %1 页").arg(page));
    // With page 3 and hasNext false the label reads 第 3 页, the previous button is enabled and the
    // next one is not.
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(hasNext);
}

QString TradeRecordPager::pageText() const
{
    return m_page->text();
}
