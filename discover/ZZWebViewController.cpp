#include "discover/ZZWebViewController.h"

#include "discover/ScannedLink.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"

ZZWebViewController::ZZWebViewController(QObject* parent) : ViewController(parent) {}

void ZZWebViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The page starts below the bar, as a web view's content inset puts it on the phone.
    setEdgesForExtendedLayout(EdgeNone);
    m_browserButton = new Button;
    m_browserButton->setObjectName(QStringLiteral("openInBrowser"));
    Geometry::setFrame(m_browserButton, QRectF(0, 0, 30, 30));
    m_browserButton->setBackgroundImage(Images::named(QStringLiteral("safari")));
    m_browserButton->addTarget(ControlEventFlag::TouchUpInside,
                               [this](Control*) { rightBarButtonClick(m_browserButton); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(m_browserButton));

    m_webView = new AppWebView(view());
    m_webView->setObjectName(QStringLiteral("scanWebView"));
    m_webView->setDelegate(this);
    Geometry::setFrame(m_webView, Geometry::bounds(view()));
    const QUrl address = ScannedLink::webAddress(m_url);
    if (address.isValid())
        m_webView->loadRequest(address);
}

void ZZWebViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    if (m_webView)
        Geometry::setFrame(m_webView, Geometry::bounds(view()));
}

void ZZWebViewController::rightBarButtonClick(Button*)
{
    ScannedLink::openInBrowser(ScannedLink::webAddress(m_url));
}

void ZZWebViewController::getTitle(std::function<void(const QString& title)> done)
{
    if (!m_webView) {
        done(QStringLiteral(" "));
        return;
    }
    m_webView->evaluateJavaScript(QStringLiteral("document.title"), [done](const QString& title) {
        done(title.isEmpty() ? QStringLiteral(" ") : title);
    });
}

void ZZWebViewController::webViewDidFinishLoad(AppWebView&)
{
    ++m_finishedLoads;
    QPointer<ZZWebViewController> self(this);
    getTitle([self](const QString& title) {
        if (self)
            self->setTitle(title);
    });
}
