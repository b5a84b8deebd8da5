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
    const QRectF bounds = Geometry::bounds(view());
    Geometry::setFrame(m_webView, QRectF(0, 0, bounds.width(), bounds.height()));
    m_webView->show();

    m_activityIndicator = new ActivityIndicator(ActivityIndicatorStyle::Gray, view());
    m_activityIndicator->setObjectName(QStringLiteral("webSpinner"));
    m_activityIndicator->setColor(Color::rgb(244, 139, 10));
    m_activityIndicator->setHidesWhenStopped(true);
    Geometry::setFrame(m_activityIndicator, QRectF(0, 0, 32, 32));

    m_webView->setDelegate(this);
    m_webView->loadRequest(QUrl(m_url, QUrl::StrictMode));
    m_webView->setFollowsSuperviewHeight(true);
}

void TOWebViewSecondViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (!m_webView)
        return;
    QRectF frame = Geometry::frame(m_webView);
    frame.setWidth(Screen::kWidth);
    Geometry::setFrame(m_webView, frame);
    if (m_activityIndicator) {
        Geometry::setCenter(m_activityIndicator, Geometry::center(m_webView));
        m_activityIndicator->raise();
    }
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
    webView.finishPageLoad(this, kCoverViewTag, [this] { return title().isEmpty(); });
}

// A failed load (or one stopped by the time-out) stops the spinner; the page stays as it is.
void TOWebViewSecondViewController::webViewDidFailLoad(AppWebView&)
{
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
}
