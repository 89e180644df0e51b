#pragma once

#include <QCoro/QCoroTask>
#include <QFrame>

class ClampedLabel;
class QLabel;
class QProgressBar;
class QPushButton;
class ToggleSwitch;

// "AI 分析 (MCP)": switching it on downloads the local AI tool client when it is missing, checks that it
// runs, and writes the client configuration that the user copies into his AI assistant; switching it
// off deletes the configuration. The switch is stored on only once the set-up has succeeded.
class McpSetupCard : public QFrame
{
    Q_OBJECT
public:
    explicit McpSetupCard(QWidget *parent = nullptr);

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    void showState();
    void toggleExpanded();
    QCoro::Task<> toggle(bool enabled);
    QCoro::Task<> setUp();
    QCoro::Task<bool> download();
    QCoro::Task<> cleanUp();
    void copyConfig();
    void fail(const QString &message);
    void showMessage(const QString &text);
    void showDownloadProgress(qint64 received, qint64 total);

    bool m_enabled = false;
    bool m_busy = false;
    bool m_expanded = false;
    bool m_downloading = false;
    double m_progress = 0;
    QString m_version;
    QString m_configPath;

    QLabel *m_arrow = nullptr;
    QWidget *m_body = nullptr;
    ToggleSwitch *m_switch = nullptr;
    QWidget *m_downloadRow = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_downloadText = nullptr;
    QWidget *m_busyRow = nullptr;
    QWidget *m_readyRow = nullptr;
    ClampedLabel *m_readyText = nullptr;
    QWidget *m_copyRow = nullptr;
};
