#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// The start-up after the first frame: the reported initialisation steps under a time limit, then the
// root component (or the fatal-error page) replaces the loading screen.
class StartupSequence : public QObject
{
    Q_OBJECT
public:
    struct Step
    {
        QString message;
        int step = 0;
        int total = 0;
        std::function<QCoro::Task<>()> action; // empty: nothing to do after the report
    };

    // rootFactory makes the root component that replaces the loading screen on success.
    StartupSequence(QWidget *window, std::function<QWidget *()> rootFactory, QObject *parent = nullptr);

    static QList<Step> defaultSteps(QWidget *window);
    void setSteps(QList<Step> steps) { m_steps = std::move(steps); }
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Shows the loading screen and runs the initialisation once the event loop has drawn it.
    void start();

    bool rootReplaced() const { return m_rootReplaced; }

    // Makes `root` the content of the window; only the first replacement counts.
    void replaceRoot(QWidget *root);
    void showFatalError(const QString &errorText);

signals:
    void rootReplacedWith(QWidget *root);

private:
    QCoro::Task<> bootstrap();
    QCoro::Task<std::optional<QString>> runSteps();
    void finish(const std::optional<QString> &error);
    void updateStatus(const QString &message, int step, int total);

    QPointer<QWidget> m_window;
    std::function<QWidget *()> m_rootFactory;
    QList<Step> m_steps;
    std::chrono::milliseconds m_timeLimit{30000};
    bool m_rootReplaced = false;
    bool m_finished = false;
};
