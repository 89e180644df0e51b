#pragma once

#include "app_simple/services/api_service.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>

class BusyButton;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the login password before a position snapshot replaces another (or one that could not be
// read). Popped with true once the server accepted the password; "取消" closes it without a result. A
// click beside it does not close it.
class SnapshotPasswordDialog : public OverlayDialog
{
    Q_OBJECT
public:
    SnapshotPasswordDialog(ApiService api, QWidget *context);

    // True when the server accepted the password.
    static QCoro::Task<bool> confirm(ApiService api, QWidget *context);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QWidget *buildPanel();
    void submit();
    QCoro::Task<> verify(QString password);
    void setVerifying(bool verifying);
    void setFieldError(const QString &text);

    ApiService m_api;
    bool m_verifying = false;
    QLineEdit *m_password = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_cancel = nullptr;
    BusyButton *m_confirm = nullptr;
};
