/*
 * Shows one web page full screen and acts as the delegate of the AppWebView that loads it.
 * viewDidLoad builds the page and the floating close button and starts the load from the stored
 * address, so the address has to be set before then. The load callbacks run the spinner and pass a
 * finished page on to the web view for its last steps. The appear and disappear handlers change
 * the bars in opposite ways and must stay a pair.
 */
#include "app/TOWebViewFirstViewController.h"

#include "app/AppLocalizedString.h"

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Screen.h"

namespace {

constexpr double kCloseWidth = 60;
// Half of this height is also the corner radius, 15, which makes the button's ends half circles.
constexpr double kCloseHeight = 30;

}  // namespace

TOWebViewFirstViewController::TOWebViewFirstViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("fullWebPageScreen"));
}

TOWebViewFirstViewController::~TOWebViewFirstViewController()
{
    m_url.clear();
    m_titl.clear();
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
    // The delegate goes before stop(), so that a callback raised by stopping cannot reach this
    // object while it is being destroyed. The members are QPointers, so a web view or spinner
    // already deleted reads as null and is skipped.
    if (m_webView) {
        m_webView->setDelegate(nullptr);
        m_webView->stop();
    }
}

void TOWebViewFirstViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_webView = new AppWebView(view());
    // The navigation bar is hidden here, so the page brings its own way out.
    m_closeButton = new Button(ButtonType::Custom, view());
    m_closeButton->setObjectName(QStringLiteral("webCloseButton"));
    m_closeButton->setTitle(AppLocalizedString(QStringLiteral("关闭")));
    m_closeButton->setTitleColor(Color::rgb(0, 175, 240));
    m_closeButton->titleLabel()->setFont(Fonts::systemFont(15));
    // It floats over the page, so it brings its own ground to stay readable on any content.
    Geometry::setBackgroundColor(m_closeButton, Color::rgb(255, 255, 255, 0.92));
    m_closeButton->setCornerRadius(kCloseHeight / 2);
    m_closeButton->setBorder(1, Color::rgb(221, 221, 221));
    // At the top right, clear of where pages start their headings.
    Geometry::setFrame(m_closeButton, QRectF(Screen::kWidth - 8 - kCloseWidth, Screen::kStatusBarHeight + 4,
                                             kCloseWidth, kCloseHeight));
    m_closeButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapPopButton(); }, this);

    // An empty m_titl leaves the title blank for now; webViewDidFinishLoad tests it again once the
    // page is in.
    navigationItem()->setTitle(m_titl);
    m_webView->openFullPage(this, m_url, m_activityIndicator);
    // Raised after openFullPage, so the button ends up above anything that call may have placed in
    // the view.
    m_closeButton->raise();
}

void TOWebViewFirstViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Done on each appearance, not just the first, so the page is fitted again when the screen
    // comes back.
    if (m_webView)
        m_webView->fitScreenWidth(m_activityIndicator);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    Screen::main().setStatusBarStyle(Screen::StatusBarStyle::Default);
}

// Puts back fixed values, light status bar and visible navigation bar, not a state saved on
// appearing. A following screen that wants anything else has to set it itself.
void TOWebViewFirstViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    Screen::main().setStatusBarStyle(Screen::StatusBarStyle::LightContent);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void TOWebViewFirstViewController::tapPopButton()
{
    if (NavigationController* navigation = navigationController())
        navigation->popViewController(true);
    else
        dismissViewController(true, [] {});
}

bool TOWebViewFirstViewController::webViewShouldStartLoad(AppWebView&, const QUrl& url, bool)
{
    // The frame flag is ignored, so an address opened in a sub-frame goes through the same check
    // as the page itself.
    return AppWebView::allowOrCloseFor(this, url);
}

void TOWebViewFirstViewController::webViewDidStartLoad(AppWebView&)
{
    if (m_activityIndicator)
        m_activityIndicator->startAnimating();
}

void TOWebViewFirstViewController::webViewDidFinishLoad(AppWebView& webView)
{
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
    // The title test is passed as a callable, so it reads m_titl at the time it is called.
    webView.finishPageLoad(this, kCoverViewTag, [this] { return m_titl.isEmpty(); });
}

// A failed load (or one stopped by the time-out) stops the spinner; the page stays as it is.
void TOWebViewFirstViewController::webViewDidFailLoad(AppWebView&)
{
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
}
