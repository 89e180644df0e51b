#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class DashboardBloc;
class QWidget;

// Finds the application's DashboardBloc for a tab page as soon as the page sits under the root (which
// may be after the page was made; RootLink) and then calls `ready` with it, once.
class DashboardBlocLink : public QObject
{
    Q_OBJECT
public:
    DashboardBlocLink(QWidget *page, std::function<void(DashboardBloc &bloc)> ready);

    // None until the page is under the root.
    DashboardBloc *bloc() const { return m_bloc; }

private:
    QPointer<DashboardBloc> m_bloc;
};
