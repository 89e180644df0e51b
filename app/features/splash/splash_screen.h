#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

// The root's first page: clears the caches when the remote cache version changed, may prompt for an
// update, then replaces itself by "/dashboard" (a valid stored sign-in) or "/auth/login", and refreshes
// the remote configuration in the background.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    // "/dashboard" or "/auth/login" from the stored token; a token past its expiry, or whose expiry
    // cannot be read, is erased. A token StorageUtils refuses is none, here as everywhere.
    static QCoro::Task<QString> resolveInitialRoute();

private:
    QCoro::Task<> redirect();
    QCoro::Task<> redirectSteps();
    static void schedulePullSettings();
    void scheduleBackgroundRefresh(bool mayPrompt);
    static QCoro::Task<> backgroundRefresh(QPointer<SplashScreen> splash, bool mayPrompt);
    // True when an update prompt is due (forced, or optional and not skipped today).
    static bool promptDue(std::optional<bool> status);

    bool m_updateDialogShown = false;
};
