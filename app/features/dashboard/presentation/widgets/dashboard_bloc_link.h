#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class DashboardBloc;
class QWidget;

// Finds the application's DashboardBloc for a tab page as soon as the page sits under the root (which
// may be after the page was made) and then calls `ready` with it, once.
class DashboardBlocLink : public QObject
{
    Q_OBJECT
public:
    DashboardBlocLink(QWidget *page, std::function<void(DashboardBloc &bloc)> ready);

    // None until the page is under the root.
    DashboardBloc *bloc() const { return m_bloc; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tryLink();

    QWidget *m_page;
    std::function<void(DashboardBloc &)> m_ready;
    QPointer<DashboardBloc> m_bloc;
};
