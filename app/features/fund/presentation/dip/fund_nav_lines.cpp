#include "features/fund/presentation/dip/fund_nav_lines.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *named(QLabel *label, const QString &name)
{
    label->setObjectName(name);
    return label;
}

} // namespace

FundNavLines::Labels FundNavLines::addTo(QVBoxLayout *layout, const QString &fundName, const QString &bareCode)
{
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(0);
    auto *name = new ElidedLabel(fundName);
    name->setObjectName(QStringLiteral("fundName"));
    name->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    // Its whole width while the line has room, the spacer taking only what is left; an elided name only
    // when the line is too narrow. (An ignored size hint would leave all of the room to the spacer.)
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    nameLine->addWidget(name);
    nameLine->addWidget(named(TextLabel::create(QLatin1Char('(') + bareCode + QLatin1Char(')'),
                                                AppTheme::TextStyle::BodyStrong),
                              QStringLiteral("fundCode")));
    nameLine->addStretch(1);
    layout->addLayout(nameLine);

    Labels labels{
        .navValue = named(TextLabel::create(QString(), AppTheme::TextStyle::BodyLarge), QStringLiteral("navValue")),
        .navChange = named(TextLabel::create(QString(), AppTheme::TextStyle::Body), QStringLiteral("navChange")),
        .navDate = named(TextLabel::create(QString(), AppTheme::TextStyle::Caption), QStringLiteral("navDate")),
    };
    auto *navLine = new QHBoxLayout;
    navLine->setSpacing(12);
    navLine->addWidget(labels.navValue);
    navLine->addWidget(labels.navChange);
    navLine->addStretch(1);
    navLine->addWidget(labels.navDate);
    layout->addLayout(navLine);
    return labels;
}
