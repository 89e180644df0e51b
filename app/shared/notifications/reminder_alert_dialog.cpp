#include "shared/notifications/reminder_alert_dialog.h"

#include "shared/theme/app_theme.h"
#include "core/services/reminder_service.h"
#include "core/utils/batches_per_turn.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/icon_pixmap.h"
#include "shared/widgets/opener_group.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBellSize = 22;

// A bell with two short strokes beside it: it is ringing.
QPixmap ringingBell(const QColor &color)
{
    return IconPixmap::fromSvg(
        QStringLiteral(R"(<g fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
             stroke-linejoin="round">
             <path d="M6 16V11a6 6 0 0 1 12 0v5l1.5 2h-15z"/><path d="M10 20.5a2 2 0 0 0 4 0"/>
             <path d="M3 7.5a9 9 0 0 1 2.5-4M21 7.5a9 9 0 0 0-2.5-4"/></g>)"),
        color, kBellSize);
}

QWidget *titleRow(const QString &title)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *bell = TextLabel::plain();
    bell->setObjectName(QStringLiteral("reminderBell"));
    bell->setPixmap(ringingBell(AppTheme::accent()));
    layout->addWidget(bell);
    auto *text = TextLabel::plain(title);
    text->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    layout->addWidget(text, 1);
    return row;
}

QLabel *messageLine(const QString &line)
{
    auto *label = TextLabel::plain(QStringLiteral("• ") + PeerText::bounded(line));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    return label;
}

QString bulleted(const QStringList &lines, qsizetype from, qsizetype count)
{
    QStringList bulleted;
    bulleted.reserve(count);
    for (const QString &line : lines.sliced(from, count))
        bulleted.append(QStringLiteral("• ") + PeerText::bounded(line));
    return bulleted.join(u'\n');
}

// The next `count` lines at the end of the box's text, the first of them as its text; whether any is left.
bool setNextLines(QPlainTextEdit *list, const QStringList &lines, qsizetype &next, qsizetype count)
{
    count = std::min(count, lines.size() - next);
    if (next == 0) {
        list->setPlainText(bulleted(lines, 0, count));
    } else {
        QTextCursor end(list->document());
        end.movePosition(QTextCursor::End);
        end.insertText(u'\n' + bulleted(lines, next, count));
    }
    next += count;
    return next < lines.size();
}

// Every message in one scrolling text, which lays out only the lines in view. Tens of thousands of lines set
// at once held the window's thread a few hundred milliseconds: the first batch shows with the alert, the rest
// follow a batch per turn at the end of the text, while the user may read and scroll; the batches go with
// the box.
QWidget *messageList(const QStringList &lines)
{
    auto *list = new QPlainTextEdit;
    list->setObjectName(QStringLiteral("reminderAlertLines"));
    list->setReadOnly(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, AppTheme::surface());
    list->setPalette(palette);
    list->setFixedHeight(ReminderAlertDialog::listHeight);
    // What is added is not the user's to undo, and its steps would hold every line twice.
    list->document()->setUndoRedoEnabled(false);
    auto *batches = new BatchesPerTurn(
        ReminderAlertDialog::linesPerTurn,
        [list, lines, next = qsizetype(0)](qsizetype count) mutable { return setNextLines(list, lines, next, count); },
        list);
    batches->start();
    return list;
}

QWidget *panel(OverlayDialog *dialog, const QString &title, const QStringList &lines,
               const std::function<void()> &silenceToday)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("reminderAlertPanel"));
    panel->setStyleSheet(QStringLiteral("#reminderAlertPanel { background: %1; }")
                             .arg(AppTheme::surface().name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(titleRow(title));
    if (lines.size() > ReminderAlertDialog::maxLines) {
        layout->addWidget(messageList(lines));
    } else {
        for (const QString &line : lines)
            layout->addWidget(messageLine(line));
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(new PlatformButton(QStringLiteral("今日不再提醒"), [dialog, silenceToday] {
        silenceToday();
        dialog->pop();
    }));
    buttons->addWidget(new PlatformButton(
        QStringLiteral("下次再说"), [dialog] { dialog->pop(); }, true));
    layout->addSpacing(4);
    layout->addLayout(buttons);
    return panel;
}

// The reminder service opens its alerts through this from the moment the library is loaded.
ReminderAlertDialog reminderAlertDialog;
const bool kReminderAlertsInstalled = (ReminderService::setAlerts(&reminderAlertDialog), true);

} // namespace

void ReminderAlertDialog::open(QWidget *context, const QString &title, const QStringList &lines,
                               std::function<void()> silenceToday)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = 420, .maxHeight = 600});
    dialog->setObjectName(QStringLiteral("reminderAlertDialog"));
    // An alert comes by itself: a trade waiting for its holdings under it still opens.
    OpenerGroup::raisedUnasked(dialog);
    dialog->setPanel(panel(dialog, title, lines, silenceToday));
    dialog->showForResult();
}
