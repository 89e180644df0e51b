#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "shared/navigation/navigator.h"

class BlocRegistry;

// The root component of the running application: provides the five feature blocs, owns the root
// navigator and its named routes, and opens the splash screen as the first page.
class StockTradeApp : public QWidget
{
    Q_OBJECT
public:
    static const QString title;

    explicit StockTradeApp(QWidget *parent = nullptr);
    ~StockTradeApp() override;

    // The root navigator of the run; services show dialogs and overlays through it.
    static Navigator *navigator();

    BlocRegistry &blocs() { return *m_blocs; }

    static QHash<QString, Navigator::RouteBuilder> buildRoutes();

private:
    void provideBlocs();
    void onPcUpdateReady();

    BlocRegistry *m_blocs = nullptr;
    Navigator *m_navigator = nullptr;
    bool m_updateReadyHandled = false;
};
