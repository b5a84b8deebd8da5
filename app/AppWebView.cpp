/*
 * Wraps the browser engine in a widget and gives its loads an idle time-out. The engine reports
 * through hooks that hold only a weak pointer to the view; shouldStart, loadBegan, dataArrived and
 * loadEnded turn those reports into state, delegate calls and signals. A time-out given to
 * loadRequest waits in m_requestedIdleMs until loadBegan takes it for the load that starts. The
 * remaining methods serve page screens: setting up and sizing the view, tidying up after a load,
 * and closing the screen on a "backapp" address.
 */
#include "app/AppWebView.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"

#include "platform/webengine/WebEngine.h"

#include <QEvent>
#include <QResizeEvent>

AppWebView::AppWebView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("webView"));
    QPointer<AppWebView> self(this);
    WebEngine::Hooks hooks;
    hooks.shouldStart = [self](const QUrl& url, bool mainFrame) { return !self || self->shouldStart(url, mainFrame); };
    hooks.loadStarted = [self] {
        if (self)
            self->loadBegan();
    };
    hooks.loadProgress = [self](int percent) {
        if (!self)
            return;
        self->dataArrived();
        if (self)
            Q_EMIT self->loadProgress(percent);
    };
    hooks.loadFinished = [self](bool ok) {
        if (self)
            self->loadEnded(ok);
    };
    hooks.urlChanged = [self](const QUrl& url) {
        if (self)
            Q_EMIT self->urlChanged(url);
    };
    // The engine may come back null, so every later use of m_engine tests it first.
    m_engine.reset(WebEngine::create(this, std::move(hooks)));
    if (m_engine && m_engine->widget()) {
        m_engine->widget()->setGeometry(rect());
        m_engine->widget()->show();
    }
    m_timeout = new ClockTimer(this);
    m_timeout->setSingleShot(true);
    // Only the engine is told to stop; m_loading changes when the engine reports the end through
    // loadEnded.
    connect(m_timeout, &ClockTimer::timeout, this, [this] { stop(); });
}

AppWebView::~AppWebView()
{
    // The weak pointers in the hooks are still set while this body runs, so a report made as the
    // engine goes would otherwise reach the delegate.
    m_delegate = nullptr;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    m_engine.reset();
}

// Records no time-out of its own: loadBegan then uses kDefaultTimeoutMs, unless an earlier
// loadRequest has left one waiting.
void AppWebView::load(const QUrl& url)
{
    if (m_engine)
        m_engine->load(url);
}

void AppWebView::stop()
{
    if (m_engine)
        m_engine->stop();
}

QUrl AppWebView::url() const
{
    return m_engine ? m_engine->url() : QUrl();
}

QString AppWebView::title() const
{
    return m_engine ? m_engine->title() : QString();
}

void AppWebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The engine's widget is in no layout, so it has to be resized by hand.
    if (m_engine && m_engine->widget())
        m_engine->widget()->setGeometry(rect());
}

bool AppWebView::loadRequest(const QUrl& url, int timeoutMs)
{
    if (!url.isValid() || url.isRelative() || !m_engine)
        return false;
    // Zero or a negative time-out becomes 1 ms.
    m_requestedIdleMs = std::max(1, timeoutMs);
    // Counting starts with the request, so a load whose start is never reported is stopped too;
    // loadBegan restarts the count.
    m_timeout->start(*m_requestedIdleMs);
    load(url);
    return true;
}

void AppWebView::evaluateJavaScript(const QString& script, std::function<void(const QString&)> done)
{
    if (!m_engine) {
        // Without an engine the callback runs at once, before this method returns.
        if (done)
            done(QString());
        return;
    }
    QPointer<AppWebView> self(this);
    m_engine->runJavaScript(script, [self, done = std::move(done)](const QVariant& result) {
        if (!done)
            return;
        // A script that yields the number 5 gives empty text; only a string passes through.
        done(self && result.typeId() == QMetaType::QString ? result.toString() : QString());
    });
}

bool AppWebView::isBackAppAddress(const QUrl& url)
{
    // Matches in the host, path or query alike, so a query of next=backapp counts; both the
    // encoded and the readable form are searched.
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
    // The tag search may return the screen's own view, which must stay.
    if (QWidget* cover = Geometry::viewWithTag(screen->view(), coverTag); cover && cover != screen->view()) {
        // Unparenting takes the cover off the screen now; the object itself is freed later from
        // the event loop.
        cover->setParent(nullptr);
        cover->deleteLater();
    }
    // Asked here to avoid a needless script, and again on the answer, because the screen may have
    // been given a title meanwhile.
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
        // Inside a navigation controller the screen is popped only when it is on top and not the
        // root: [list, page] becomes [list], while [page] stays. Dismissal is tried only without a
        // navigation controller.
        if (NavigationController* navigation = guard->navigationController()) {
            if (navigation->viewControllers().size() > 1 && navigation->viewControllers().last() == guard)
                navigation->popViewController(true);
        } else if (guard->presentingViewController()) {
            guard->dismissViewController(true, [] {});
        }
    });
}

void AppWebView::openFullPage(AppWebViewDelegate* delegate, const QString& url, QPointer<ActivityIndicator>& spinner)
{
    QWidget* parent = parentWidget();
    Q_ASSERT(parent);
    const QRectF bounds = Geometry::bounds(parent);
    Geometry::setFrame(this, QRectF(0, 0, bounds.width(), bounds.height()));
    show();

    spinner = new ActivityIndicator(ActivityIndicatorStyle::Gray, parent);
    spinner->setObjectName(QStringLiteral("webSpinner"));
    spinner->setColor(Color::rgb(244, 139, 10));
    spinner->setHidesWhenStopped(true);
    Geometry::setFrame(spinner, QRectF(0, 0, 32, 32));

    // The spinner is there before the load can report its start.
    setDelegate(delegate);
    // Strict parsing makes a malformed address invalid, and loadRequest then refuses it without
    // starting the timer.
    loadRequest(QUrl(url, QUrl::StrictMode), kPageTimeoutMs);
    setFollowsSuperviewHeight(true);
}

void AppWebView::fitScreenWidth(ActivityIndicator* spinner)
{
    QRectF frame = Geometry::frame(this);
    frame.setWidth(Screen::kWidth);
    Geometry::setFrame(this, frame);
    if (spinner) {
        // The centre is read after the new width is set, or the spinner would sit at the old
        // middle.
        Geometry::setCenter(spinner, Geometry::center(this));
        spinner->raise();
    }
}

void AppWebView::setFollowsSuperviewHeight(bool follows)
{
    m_followsHeight = follows;
    if (QWidget* parent = parentWidget()) {
        // Removed in both cases, which is also what ends the following when follows is false.
        parent->removeEventFilter(this);
        if (follows) {
            parent->installEventFilter(this);
            // Matches the height now, as the parent may not be resized again.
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
    // The event is passed on, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

bool AppWebView::shouldStart(const QUrl& url, bool mainFrame)
{
    return !m_delegate || m_delegate->webViewShouldStartLoad(*this, url, mainFrame);
}

// The delegate hears first; the signals follow for other listeners.
void AppWebView::loadBegan()
{
    m_loading = true;
    // A load the page starts itself (a link, a redirect by script) is a plain request.
    m_idleMs = m_requestedIdleMs.value_or(kDefaultTimeoutMs);
    // Used once: after loadRequest(url, 20000) this load gets 20000, and a link followed later
    // finds nothing waiting and gets 60000.
    m_requestedIdleMs.reset();
    m_timeout->start(m_idleMs);
    // The delegate may delete the view during its call, so the signal is sent only if the view is
    // still there.
    QPointer<AppWebView> self(this);
    if (m_delegate)
        m_delegate->webViewDidStartLoad(*this);
    if (self)
        Q_EMIT loadStarted();
}

void AppWebView::dataArrived()
{
    // Progress reported outside a load must not start the timer again.
    if (m_loading)
        m_timeout->start(m_idleMs);
}

void AppWebView::loadEnded(bool ok)
{
    // The flag and timer are settled before the delegate hears, so a new loadRequest made from its
    // callback keeps its own running timer.
    m_loading = false;
    m_timeout->stop();
    QPointer<AppWebView> self(this);
    if (m_delegate) {
        if (ok)
            m_delegate->webViewDidFinishLoad(*this);
        else
            m_delegate->webViewDidFailLoad(*this);
    }
    if (self)
        Q_EMIT loadFinished(ok);
}
