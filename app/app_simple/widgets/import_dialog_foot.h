#pragma once

#include <QList>
#include <QWidget>

#include <functional>

// The foot of the snapshot and delivery-note dialogs: a line above it and, at the right, the buttons
// of the input or, once the dialog is done, "完成". A button that takes the place of the one clicked
// ("取消" while the input is sent, "完成" once it is done) ignores the second click of a double click.
class ImportDialogFoot : public QWidget
{
    Q_OBJECT
public:
    // `objectName` names the foot for its style sheet; "完成" runs `finish`.
    ImportDialogFoot(const QString &objectName, const QList<QWidget *> &inputButtons,
                     std::function<void()> finish, QWidget *parent = nullptr);

    // Shows "完成" in place of the input's buttons.
    void setDone(bool done);

private:
    QWidget *m_input;
    QWidget *m_done;
};
