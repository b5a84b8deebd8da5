/*
 * Shows the address from setUrlString in a web view filling the page; the text is read once, in
 * creatUI, so it must be set before that.
 */
#include "discover/TOTheUrlFromQrCodeViewController.h"

#include "app/AppLocalizedString.h"
#include "discover/ScannedLink.h"
#include "platform/ui/kernel/Geometry.h"

TOTheUrlFromQrCodeViewController::TOTheUrlFromQrCodeViewController(QObject* parent) : BaseViewController(parent) {}

void TOTheUrlFromQrCodeViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("扫描结果")));
    m_webView = new AppWebView(view());
    m_webView->setDelegate(this);
    Geometry::setFrame(m_webView, Geometry::bounds(view()));
    const QUrl address = ScannedLink::webAddress(m_urlString);
    if (address.isValid())
        m_webView->loadRequest(address);
}

void TOTheUrlFromQrCodeViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The web view is null until creatUI has made it, so an earlier layout pass skips it.
    if (m_webView)
        Geometry::setFrame(m_webView, Geometry::bounds(view()));
}
