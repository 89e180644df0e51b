/*
 * Supplies small widgets and text helpers that keep import dialogs alike. The functions hold no
 * state; a widget returned here has no parent yet, and the caller places it. An error label starts
 * hidden in errorBox() and is then driven through setError(), while failureText() and
 * prefixedFailure() prepare words to show.
 */
#include "app_simple/widgets/import_dialog_parts.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

QWidget *ImportDialogParts::accountLine(const QString &accountName, bool isCredit)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("accountLine"));
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel *name = TextLabel::elided(QStringLiteral("账户：") + accountName, AppTheme::TextStyle::Body,
                                     AppTheme::secondaryText());
    name->setObjectName(QStringLiteral("accountName"));
    // As wide as the name when it fits, so that the badge follows it; narrower, cut, when it does not.
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const QColor tone = isCredit ? AppTheme::caution() : AppTheme::accent();
    // The badge's ground is its text colour at alpha 28 of 255, about 11 percent, so one tone sets
    // both.
    QColor ground = tone;
    ground.setAlpha(28);
    QLabel *badge = TextLabel::styled(isCredit ? QStringLiteral("信用账户") : QStringLiteral("普通账户"),
                                      QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px;"
                                                     " padding: 1px 8px; font-size: %3px; }")
                                          .arg(AppTheme::css(tone), AppTheme::css(ground))
                                          .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)));
    badge->setObjectName(QStringLiteral("accountBadge"));
    layout->addWidget(name);
    layout->addWidget(badge);
    layout->addStretch();
    return line;
}

QLabel *ImportDialogParts::errorBox(const QString &objectName)
{
    QLabel *box = TextLabel::styled(
        QString(), QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px;"
                                  " padding: 8px 12px; font-size: %3px; }")
                       .arg(AppTheme::css(AppTheme::errorRed()), AppTheme::css(AppTheme::errorBackground()))
                       .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)));
    box->setObjectName(objectName);
    box->setWordWrap(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->hide();
    return box;
}

// An empty text hides the box, which then takes no room in its layout; this is how an earlier
// error is cleared.
void ImportDialogParts::setError(QLabel *box, const QString &text)
{
    box->setText(text);
    box->setVisible(!text.isEmpty());
}

// In a dialog, push buttons are auto-default and Enter can click one of them. The search covers
// all nested children, but a button added later is not reached.
void ImportDialogParts::withoutDefaultButtons(QWidget *panel)
{
    for (QPushButton *button : panel->findChildren<QPushButton *>())
        button->setAutoDefault(false);
}

QScrollArea *ImportDialogParts::scrolled(QWidget *body)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() turns the body's background filling on, so this must come after it, or the body
    // would paint over the ground behind.
    body->setAutoFillBackground(false);
    return scroll;
}

// Nothing is connected here; the caller decides what a click does.
QPushButton *ImportDialogParts::closeButton()
{
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setAutoDefault(false);
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(32, 32);
    return close;
}

// Strips one leading "Exception: ", matching case: "Exception: no data" becomes "no data". The
// same words further inside stay.
QString ImportDialogParts::failureText(const QString &message)
{
    const QString prefix = QStringLiteral("Exception: ");
    return message.startsWith(prefix) ? message.mid(prefix.size()) : message;
}

QString ImportDialogParts::prefixedFailure(const QString &prefix, const QString &message)
{
    const QString text = failureText(message);
    // Drops the prefix's closing mark, so that a message already opening with those words is not
    // given them twice: with "导入失败：", the text "导入失败，请重试" stays as it is, while "网络错误" becomes
    // "导入失败：网络错误". The prefix needs at least one character besides spaces, as chopped(1) may not
    // be called on an empty string.
    const QString words = prefix.trimmed().chopped(1);
    return text.startsWith(words) ? text : prefix + text;
}
