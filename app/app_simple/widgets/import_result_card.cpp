#include "app_simple/widgets/import_result_card.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/import_icons.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kLabelWidth = 100;

QWidget *statRow(const QString &caption, const QString &value, const QColor &color)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("statRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    QLabel *name = TextLabel::coloured(caption, AppTheme::TextStyle::Body, AppTheme::secondaryText());
    name->setObjectName(QStringLiteral("statCaption"));
    name->setFixedWidth(kLabelWidth);
    QLabel *text = TextLabel::coloured(value, AppTheme::TextStyle::BodyStrong, color);
    text->setObjectName(QStringLiteral("statValue"));
    layout->addWidget(name);
    layout->addWidget(text, 1);
    return row;
}

QString count(const QJsonObject &summary, const QString &key)
{
    return QString::number(summary.value(key).toInteger());
}

} // namespace

ImportResultCard::ImportResultCard(const QJsonObject &summary, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("importResultCard"));
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("resultFrame"));
    frame->setStyleSheet(QStringLiteral("#resultFrame { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);

    auto *title = new QHBoxLayout;
    auto *mark = TextLabel::plain();
    mark->setPixmap(ImportIcons::pixmap(ImportIcons::Shape::CheckCircle, AppTheme::success(), 22));
    title->addWidget(mark);
    QLabel *done = TextLabel::coloured(QStringLiteral("导入完成"), AppTheme::TextStyle::Subtitle, AppTheme::success());
    done->setObjectName(QStringLiteral("resultTitle"));
    title->addWidget(done);
    title->addStretch();
    layout->addLayout(title);

    const QColor plain = AppTheme::textColor(AppTheme::TextStyle::Body);
    layout->addWidget(statRow(QStringLiteral("识别格式"),
                              summary.value(QStringLiteral("detectedBroker")).toString(QStringLiteral("未知")),
                              plain));
    layout->addWidget(statRow(QStringLiteral("总行数"), count(summary, QStringLiteral("totalCount")), plain));
    layout->addWidget(statRow(QStringLiteral("成功导入"),
                              count(summary, QStringLiteral("successCount")) + QStringLiteral(" 笔"),
                              AppTheme::success()));
    if (summary.value(QStringLiteral("skippedCount")).toInteger() > 0)
        layout->addWidget(statRow(QStringLiteral("跳过(非交易)"),
                                  count(summary, QStringLiteral("skippedCount")) + QStringLiteral(" 笔"),
                                  AppTheme::caution()));
    if (summary.value(QStringLiteral("failCount")).toInteger() > 0)
        layout->addWidget(statRow(QStringLiteral("失败"),
                                  count(summary, QStringLiteral("failCount")) + QStringLiteral(" 笔"),
                                  AppTheme::errorRed()));

    QStringList warnings;
    for (const QJsonValue &warning : summary.value(QStringLiteral("warnings")).toArray())
        warnings.append(warning.toString());
    if (!warnings.isEmpty()) {
        layout->addSpacing(6);
        layout->addWidget(TextLabel::coloured(QStringLiteral("警告信息："), AppTheme::TextStyle::BodyStrong,
                                              AppTheme::caution()));
        QLabel *lines = TextLabel::coloured(warningLines(warnings).join(u'\n'), AppTheme::TextStyle::Caption,
                                            AppTheme::caution());
        lines->setObjectName(QStringLiteral("warningLines"));
        lines->setWordWrap(true);
        lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(lines);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

QStringList ImportResultCard::warningLines(const QStringList &warnings)
{
    QStringList lines;
    for (const QString &warning : warnings.first(std::min<qsizetype>(warnings.size(), shownWarnings)))
        lines.append(QStringLiteral("  - ") + warning);
    if (warnings.size() > shownWarnings)
        lines.append(QStringLiteral("  ...还有 ") + QString::number(warnings.size() - shownWarnings)
                     + QStringLiteral(" 条警告"));
    return lines;
}
