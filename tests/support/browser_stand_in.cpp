#include "support/browser_stand_in.h"

#include <QDesktopServices>

BrowserStandIn::BrowserStandIn(QStringList schemes) : m_schemes(std::move(schemes))
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

BrowserStandIn::~BrowserStandIn()
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void BrowserStandIn::open(const QUrl &url)
{
    opened.append(url);
}
