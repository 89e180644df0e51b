/*
 * Builds the pieces a settings card is put together from: the framed card with its heading, rows
 * with text on the left and a control on the right, time buttons and error lines under fields.
 * Apart from the card, which can be given a parent, the widgets are returned without one, so the
 * caller has to put them in a layout that takes them over.
 */
#include "features/settings/settings_rows.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include "shared/widgets/icon_pixmap.h"

#include <QFrame>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kClock[] = R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>)"
                      R"(<path d="M12 7v5l3 2" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>)";

} // namespace

QFrame *SettingsRows::card(const QString &glyph, const QString &title, QWidget *parent)
{
    auto *card = new QFrame(parent);
    // The stylesheet selects by this name, so the border and background stay on the card and do
    // not spread to the widgets inside it.
    card->setObjectName(QStringLiteral("settingsCard"));
    card->setStyleSheet(QStringLiteral("#settingsCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::border())));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *tile = TextLabel::styled(glyph,
                                   QStringLiteral("background: %1; color: %2; border-radius: 6px;")
                                       .arg(AppTheme::css(AppTheme::accentTint()), AppTheme::css(AppTheme::accent())),
                                   card, Qt::AlignCenter);
    tile->setFixedSize(26, 26);
    head->addWidget(tile);
    head->addWidget(TextLabel::create(title, AppTheme::TextStyle::Subtitle, card), 1);
    layout->addLayout(head);
    return card;
}

QBoxLayout *SettingsRows::cardLayout(QFrame *card)
{
    // Only for a frame made by card(), whose layout is a QVBoxLayout. The cast is unchecked, so a
    // frame with a grid layout, for example, would give undefined behaviour.
    return static_cast<QBoxLayout *>(card->layout());
}

QWidget *SettingsRows::titleAndNote(const QString &title, const QString &note, bool strong)
{
    auto *box = new QWidget;
    // Clicks pass through the text to the widget beneath; SettingsChoiceRow needs this to be
    // clickable over its title and note.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *titleLabel = TextLabel::create(title, strong ? AppTheme::TextStyle::BodyStrong : AppTheme::TextStyle::Body, box);
    // SettingsChoiceRow::setChosen finds the title by this name; if the two differ, the weight
    // silently stops changing.
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    layout->addWidget(titleLabel);
    if (!note.isEmpty()) {
        auto *noteLabel
            = TextLabel::coloured(note, AppTheme::TextStyle::Caption, AppTheme::secondaryText(), box);
        noteLabel->setWordWrap(true);
        layout->addWidget(noteLabel);
    }
    return box;
}

QWidget *SettingsRows::row(QWidget *left, QWidget *control)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    // The text takes all the spare width, which keeps the control at the right edge.
    layout->addWidget(left, 1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QPushButton *SettingsRows::timeChip(const QString &objectName)
{
    auto *chip = new QPushButton;
    chip->setObjectName(objectName);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setIcon(QIcon(IconPixmap::cached(kClock, AppTheme::accent(), 14)));
    // Puts the icon after the time instead of before it.
    chip->setLayoutDirection(Qt::RightToLeft);
    chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                       " border-radius: 14px; padding: 4px 12px; }")
                            .arg(AppTheme::css(AppTheme::subtleBackground()), AppTheme::css(AppTheme::accent()),
                                 AppTheme::css(AppTheme::border())));
    return chip;
}

QLabel *SettingsRows::fieldMessage(const QString &objectName, Qt::Alignment alignment)
{
    QLabel *message = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::errorRed());
    message->setObjectName(objectName);
    message->setAlignment(alignment);
    message->setWordWrap(true);
    // Hidden explicitly, so that showing the card does not show it too; while hidden it takes no
    // room in the layout.
    message->hide();
    return message;
}

void SettingsRows::showMessage(QLabel *message, const std::optional<QString> &text)
{
    message->setText(text.value_or(QString()));
    // Visibility follows whether there is a value, so an empty string would still show a blank
    // line. The label must already be in a parent, or showing it would open a window of its own.
    message->setVisible(text.has_value());
}
