#include "features/update/update_progress_holder.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<QWidget> &overlay()
{
    static QPointer<QWidget> widget;
    return widget;
}
} // namespace

bool UpdateProgressHolder::isShown()
{
    return !overlay().isNull();
}

void UpdateProgressHolder::show(QWidget *window, PcUpdateStatus, const QString &version)
{
    hide();
    auto *panel = new QWidget(window);
    panel->setObjectName(QStringLiteral("updateProgressOverlay"));
    auto *layout = new QVBoxLayout(panel);
    auto *label = new QLabel(version, panel);
    label->setObjectName(QStringLiteral("updateVersion"));
    layout->addWidget(label);
    panel->adjustSize();
    panel->raise();
    panel->show();
    overlay() = panel;
}

void UpdateProgressHolder::hide()
{
    if (overlay())
        overlay()->deleteLater();
    overlay().clear();
}
