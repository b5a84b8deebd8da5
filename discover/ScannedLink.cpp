/*
 * Filters scanned text down to http and https addresses with a host, and hands such an address to
 * an installed opener or else to the desktop's browser.
 */
#include "discover/ScannedLink.h"

#include <QDesktopServices>

namespace {

std::function<bool(const QUrl&)>& scannedLinkOpener()
{
    // Created on first use and kept for the whole process; returning a reference lets the setter
    // replace it.
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

QUrl ScannedLink::webAddress(const QString& text)
{
    // As read: a text with blanks around it is no address.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url;
}

bool ScannedLink::openInBrowser(const QUrl& url)
{
    // Callers can pass any QUrl, so it goes through the same filter as scanned text.
    const QUrl checked = webAddress(url.toString());
    if (!checked.isValid())
        return false;
    if (scannedLinkOpener())
        return scannedLinkOpener()(checked);
    return QDesktopServices::openUrl(checked);
}

void ScannedLink::setBrowserOpener(std::function<bool(const QUrl&)> opener)
{
    scannedLinkOpener() = std::move(opener);
}
