#include "support/browser_stand_in.h"

#include <QDesktopServices>

namespace {

// The desktop calls the handler by the name of a slot taking the address; one the stand-in does not have
// makes the desktop report the address as not opened, and nothing else is asked.
constexpr const char *kMissingSlot = "refuse";

} // namespace

BrowserStandIn::BrowserStandIn(QStringList schemes, Answer answer) : m_schemes(std::move(schemes))
{
    const char *slot = answer == Answer::Opens ? "open" : kMissingSlot;
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, slot);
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
