/*
 * Shows one web page under the screen's own title and acts as the delegate of the AppWebView that
 * loads it. viewDidLoad starts the load from the address set beforehand, and the load callbacks
 * switch the spinner on and off. Unlike the full-screen variant, it leaves the navigation bar and
 * the status bar alone and adds no close button.
 */
#include "app/TOWebViewSecondViewController.h"

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Screen.h"

TOWebViewSecondViewController::TOWebViewSecondViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("webPageScreen"));
}

TOWebViewSecondViewController::~TOWebViewSecondViewController()
{
    m_url.clear();
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
    // Clearing the delegate first keeps callbacks raised by stop() away from an object under
    // destruction.
    if (m_webView) {
        m_webView->setDelegate(nullptr);
        m_webView->stop();
    }
}

void TOWebViewSecondViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_webView = new AppWebView(view());
    navigationItem()->setTitle(title());
    m_webView->openFullPage(this, m_url, m_activityIndicator);
}

void TOWebViewSecondViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (m_webView)
        m_webView->fitScreenWidth(m_activityIndicator);
}

bool TOWebViewSecondViewController::webViewShouldStartLoad(AppWebView&, const QUrl& url, bool)
{
    return AppWebView::allowOrCloseFor(this, url);
}

void TOWebViewSecondViewController::webViewDidStartLoad(AppWebView&)
{
    if (m_activityIndicator)
        m_activityIndicator->startAnimating();
}

void TOWebViewSecondViewController::webViewDidFinishLoad(AppWebView& webView)
{
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
    // title() is tested when the callable runs, so a title set after viewDidLoad still counts.
    webView.finishPageLoad(this, kCoverViewTag, [this] { return title().isEmpty(); });
}

// A failed load (or one stopped by the time-out) stops the spinner; the page stays as it is.
void TOWebViewSecondViewController::webViewDidFailLoad(AppWebView&)
{
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
}
