#include "app/AppWebView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// One profile for every in-app page, kept for the life of the application; no storage
// name makes it off the record.
QWebEngineProfile* sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile)
        profile = new QWebEngineProfile(QCoreApplication::instance());
    return profile;
}

}  // namespace

class AppWebView::Page final : public QWebEnginePage {
public:
    Page(AppWebView* view) : QWebEnginePage(sharedProfile(), view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return !m_view || m_view->shouldStart(url, isMainFrame);
    }

private:
    QPointer<AppWebView> m_view;
};

AppWebView::AppWebView(QWidget* parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("webView"));
    auto* webPage = new Page(this);
    setPage(webPage);
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        if (m_loading)
            page()->triggerAction(QWebEnginePage::Stop);
    });
    connect(webPage, &QWebEnginePage::loadStarted, this, &AppWebView::loadBegan);
    connect(webPage, &QWebEnginePage::loadFinished, this, &AppWebView::loadEnded);
}

AppWebView::~AppWebView()
{
    m_delegate = nullptr;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

bool AppWebView::loadRequest(const QUrl& url, int timeoutMs)
{
    if (!url.isValid() || url.isRelative())
        return false;
    m_timeout->start(std::max(0, timeoutMs));
    load(url);
    return true;
}

void AppWebView::evaluateJavaScript(const QString& script, std::function<void(const QString&)> done)
{
    QPointer<AppWebView> self(this);
    page()->runJavaScript(script, [self, done = std::move(done)](const QVariant& result) {
        if (!done)
            return;
        done(self && result.typeId() == QMetaType::QString ? result.toString() : QString());
    });
}

bool AppWebView::isBackAppAddress(const QUrl& url)
{
    return url.toEncoded().contains("backapp") || url.toString().contains(QLatin1String("backapp"));
}

bool AppWebView::allowOrCloseFor(ViewController* screen, const QUrl& url)
{
    if (!isBackAppAddress(url))
        return true;
    closePageLater(screen);
    return false;
}

void AppWebView::finishPageLoad(ViewController* screen, int coverTag, std::function<bool()> untitled)
{
    if (QWidget* cover = Geometry::viewWithTag(screen->view(), coverTag); cover && cover != screen->view()) {
        cover->setParent(nullptr);
        cover->deleteLater();
    }
    if (!untitled || !untitled())
        return;
    QPointer<ViewController> guard(screen);
    evaluateJavaScript(QStringLiteral("document.title"), [guard, untitled = std::move(untitled)](const QString& pageTitle) {
        if (guard && untitled())
            guard->navigationItem()->setTitle(pageTitle);
    });
}

void AppWebView::closePageLater(ViewController* screen)
{
    // Not from inside the web engine's callback: closing may delete the page.
    QPointer<ViewController> guard(screen);
    Dispatch::asyncMain([guard] {
        if (!guard)
            return;
        if (NavigationController* navigation = guard->navigationController()) {
            if (navigation->viewControllers().size() > 1 && navigation->viewControllers().last() == guard)
                navigation->popViewController(true);
        } else if (guard->presentingViewController()) {
            guard->dismissViewController(true, [] {});
        }
    });
}

void AppWebView::setFollowsSuperviewHeight(bool follows)
{
    m_followsHeight = follows;
    if (QWidget* parent = parentWidget()) {
        parent->removeEventFilter(this);
        if (follows) {
            parent->installEventFilter(this);
            QRectF frame = Geometry::frame(this);
            frame.setHeight(Geometry::bounds(parent).height());
            Geometry::setFrame(this, frame);
        }
    }
}

bool AppWebView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_followsHeight && watched == parentWidget() && event->type() == QEvent::Resize) {
        QRectF frame = Geometry::frame(this);
        frame.setHeight(Geometry::bounds(parentWidget()).height());
        Geometry::setFrame(this, frame);
    }
    return QWebEngineView::eventFilter(watched, event);
}

bool AppWebView::shouldStart(const QUrl& url, bool mainFrame)
{
    return !m_delegate || m_delegate->webViewShouldStartLoad(*this, url, mainFrame);
}

void AppWebView::loadBegan()
{
    m_loading = true;
    if (m_delegate)
        m_delegate->webViewDidStartLoad(*this);
}

void AppWebView::loadEnded(bool ok)
{
    m_loading = false;
    m_timeout->stop();
    if (!m_delegate)
        return;
    if (ok)
        m_delegate->webViewDidFinishLoad(*this);
    else
        m_delegate->webViewDidFailLoad(*this);
}
