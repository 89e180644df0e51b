/*
 * Shows the two import choices as entries in an overlay dialog and hands back the text of the one
 * chosen. Each entry's look comes from a helper that depends on whether a snapshot exists; a click
 * pops the dialog with that entry's choice, which ends the wait in choose().
 */
#include "features/dashboard/presentation/imports/import_data_menu.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/imports/import_menu_entry.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// This entry is never locked, so a snapshot that is there can be entered again; only the badge and
// its tone change.
ImportMenuEntry::Look snapshotLook(bool snapshotPresent)
{
    return {QStringLiteral("录入持仓快照"), snapshotPresent ? QStringLiteral("已录入") : QStringLiteral("必填"),
            QStringLiteral("填写当前持仓数量和成本"), snapshotPresent, false, {}};
}

ImportMenuEntry::Look deliveryLook(bool snapshotPresent)
{
    // An empty badge text makes the entry leave the badge out.
    if (snapshotPresent)
        return {QStringLiteral("导入交割单"), {}, QStringLiteral("上传交割单文件，反推历史持仓"), false, false, {}};
    return {QStringLiteral("导入交割单"), QStringLiteral("未解锁"), QStringLiteral("请先录入持仓快照后解锁"), false,
            true, QStringLiteral("需要先录入持仓快照")};
}

} // namespace

QCoro::Task<QString> ImportDataMenu::choose(QWidget *context, bool snapshotPresent)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = 400, .maxHeight = 360});
    dialog->setObjectName(QStringLiteral("ImportDataMenu"));
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("importMenuPanel"));
    panel->setStyleSheet(QStringLiteral("#importMenuPanel { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(10);
    layout->addWidget(TextLabel::create(QStringLiteral("导入数据"), AppTheme::TextStyle::Subtitle));

    auto *snapshot = new ImportMenuEntry(snapshotLook(snapshotPresent));
    snapshot->setProperty("choice", snapshotChoice);
    // The dialog is the context object, so the connection ends with it.
    QObject::connect(snapshot, &ImportMenuEntry::chosen, dialog, [dialog] { dialog->pop(snapshotChoice); });
    auto *delivery = new ImportMenuEntry(deliveryLook(snapshotPresent));
    delivery->setProperty("choice", deliveryChoice);
    // A locked entry never emits chosen(), so this result cannot come back without a snapshot.
    QObject::connect(delivery, &ImportMenuEntry::chosen, dialog, [dialog] { dialog->pop(deliveryChoice); });
    layout->addWidget(snapshot);
    layout->addWidget(delivery);
    dialog->setPanel(panel);

    const QVariant choice = co_await dialog->showForResult();
    co_return choice.toString();
}
