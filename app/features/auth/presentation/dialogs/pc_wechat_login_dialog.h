#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class AuthBloc;
class LoadStateView;
class QrCodeView;

// WeChat sign-in on a wide window: shows the server's QR code and asks the server every few seconds
// whether a phone has scanned and confirmed it. Success opens the shell; a WeChat account without a
// phone number goes on to the binding page. A click beside the dialog does not close it.
class PcWechatLoginDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultPollInterval{3000};

    // Opens the dialog over `page` (the sign-in page, which the dialog replaces on success).
    static PcWechatLoginDialog *show(QWidget *page, AuthBloc &bloc);
    // How often new dialogs poll; tests shorten it.
    static void setPollInterval(std::chrono::milliseconds interval);

    PcWechatLoginDialog(AuthBloc &bloc, QWidget *page);

    QString sceneId() const { return m_sceneId; }
    bool isPolling() const { return m_pollTimer.isActive(); }

public slots:
    // The close button and Escape: stop polling, return the bloc to AuthInitial, close.
    void reject() override;

private:
    QWidget *buildCodeBody();
    QWidget *buildLoadingBody();
    void onStateChanged();
    void redraw();
    void react();
    void startPolling(const QString &sceneId);
    void stopPolling();
    void fetchCode();
    void closeAndReplacePage();
    void closeAndBind(const QString &bindToken);

    QPointer<AuthBloc> m_bloc;
    QPointer<QWidget> m_page;
    QTimer m_pollTimer;
    QString m_sceneId;
    LoadStateView *m_body = nullptr;
    QrCodeView *m_code = nullptr;
    bool m_done = false;
};
