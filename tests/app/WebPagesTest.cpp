/*
 * Runs web page screens on a navigation stack with real pages written to the test's sandbox, and
 * checks titles, spinner, closing and time limits. SetUp writes the pages and shows a root screen;
 * a test then pushes or presents a web screen, waits for its load and steers the page by running
 * scripts in it. Loads finish later, so their results are waited for before they are checked. An
 * address that contains "backapp" is the signal for a screen to close itself; a pushed screen has
 * closed when only the root is left on the stack.
 */
#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOWebViewFirstViewController.h"
#include "app/TOWebViewSecondViewController.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/webengine/WebEngine.h"

#include "DevServer.h"
#include "PixelCheck.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "UiDriver.h"
#include "WebPageSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// Upper limit for one wait on a page, in milliseconds. It bounds the test's own patience and is
// separate from AppWebView::kPageTimeoutMs, which the time-out test drives with its own clock.
constexpr int kLoadMs = 20000;

// Web pages from files in the test's sandbox, shown on a navigation stack.
class WebPagesTest : public testing::Test {
protected:
    // Writes the pages again and builds a new window and stack holding one plain root, so a stack
    // size of 1 means that no pushed web screen is left and 2 that one is showing.
    void SetUp() override
    {
        m_pages = QDir(sandboxHome()).filePath("pages");
        QDir().mkpath(m_pages + "/backapp");
        write("agreement.html",
              "<html><head><title>Agreement</title></head><body style='font:18px sans-serif;margin:20px'>"
              "<h2>Terms of use</h2><p>Read these terms before you register.</p>"
              "<a id='back' href='done.html'>Done</a></body></html>");
        write("second.html", "<html><head><title>Second page</title></head><body>Two</body></html>");
        write("untitled.html", "<html><body>No title here</body></html>");
        // This page exists, so if it stays away it is because the screen refused the address and
        // not because the file is absent.
        write("backapp/done.html", "<html><head><title>Must not load</title></head></html>");
        m_window = new Window;
        m_navigation = new RCDNavigationViewController(new ViewController);
        m_window->setRootViewController(m_navigation);
        m_window->makeKeyAndVisible();
        settle();
    }

    void write(const QString& name, const QByteArray& html)
    {
        QFile file(QDir(m_pages).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }

    QString pageUrl(const QString& name) const { return QUrl::fromLocalFile(QDir(m_pages).filePath(name)).toString(); }

    // The address, and a title if there is one, are set before the push. Without a title the
    // setter is not called at all, so the screen counts as having none of its own.
    TOWebViewSecondViewController* pushSecond(const QString& url, const QString& title = {})
    {
        auto* screen = new TOWebViewSecondViewController;
        screen->setUrl(url);
        if (!title.isEmpty())
            screen->setTitle(title);
        m_navigation->pushViewController(screen, false);
        settle();
        return screen;
    }

    // Waits for the page to finish loading and for its title to reach the bar.
    static bool loaded(AppWebView* webView)
    {
        // A view that has not begun its first load is not loading either, so the address must be
        // valid too; an empty one is not.
        return waitUntil([webView] { return !webView->isLoading() && webView->url().isValid(); }, kLoadMs);
    }

    static void runScript(AppWebView* webView, const QString& script)
    {
        // Nothing is passed to receive a result, so callers wait for the effect the script has on
        // the page or the stack.
        webView->evaluateJavaScript(script, {});
    }

    QString m_pages;
    Window* m_window = nullptr;
    RCDNavigationViewController* m_navigation = nullptr;
};

// Looks for the engine's library among the files mapped into this process, as Linux lists them.
// Where that list cannot be opened the answer is false.
bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// The engine's libraries come with the first web view, not with the process.
TEST_F(WebPagesTest, EngineIsLoadedWithTheFirstWebView)
{
    // Checked only while no engine has been asked for: an earlier test in the same process may
    // already have loaded it, and it would then rightly be mapped.
    if (WebEngine::moduleStatus().isEmpty()) {
        EXPECT_FALSE(webEngineMapped()) << "nothing has asked for a web view yet";
    }
    auto* screen = pushSecond(pageUrl("second.html"));
    ASSERT_NE(screen->webView(), nullptr);
    EXPECT_TRUE(screen->webView()->hasEngine()) << WebEngine::moduleStatus().toStdString();
    EXPECT_TRUE(webEngineMapped());
    ASSERT_TRUE(loaded(screen->webView()));
    EXPECT_EQ(screen->webView()->url().fileName(), "second.html");
    EXPECT_EQ(screen->webView()->title(), "Second page");
    // The engine fills the view, whatever its size.
    QWidget* engine = screen->webView()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->geometry(), screen->webView()->rect());
    screen->webView()->resize(200, 300);
    EXPECT_EQ(engine->geometry(), QRect(0, 0, 200, 300));

    // Signals follow the delegate for every load, with the load's outcome.
    QSignalSpy started(screen->webView(), &AppWebView::loadStarted);
    QSignalSpy finished(screen->webView(), &AppWebView::loadFinished);
    ASSERT_TRUE(screen->webView()->loadRequest(QUrl(pageUrl("agreement.html"))));
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, kLoadMs));
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
}

TEST_F(WebPagesTest, PageTitleAfterEachLoadUnlessTheCallerGaveOne)
{
    TOWebViewSecondViewController* screen = pushSecond(pageUrl("agreement.html"));
    ASSERT_TRUE(waitUntil([&] { return screen->navigationItem()->title() == "Agreement"; }, kLoadMs));
    // Read without a further wait: the spinner has to be stopped and hidden by the time the title
    // is in the bar.
    EXPECT_FALSE(screen->activityIndicator()->isAnimating());
    EXPECT_TRUE(screen->activityIndicator()->isHidden());
    EXPECT_TRUE(screen->title().isEmpty());
    // The page's own text arrived, and the engine has drawn it before the picture is taken.
    const QString text = pageText(screen->webView());
    EXPECT_TRUE(text.contains("Terms of use")) << text.toStdString();
    EXPECT_TRUE(text.contains("Read these terms before you register.")) << text.toStdString();
    EXPECT_TRUE(waitForPageDrawn(screen->webView()));
    screenshot("web-page-agreement");

    // Each finished load brings its own title.
    runScript(screen->webView(), QStringLiteral("location.href = 'second.html';"));
    EXPECT_TRUE(waitUntil([&] { return screen->navigationItem()->title() == "Second page"; }, kLoadMs));
    runScript(screen->webView(), QStringLiteral("location.href = 'untitled.html';"));
    EXPECT_TRUE(waitUntil([&] { return screen->webView()->url().fileName() == "untitled.html"; }, kLoadMs));
    // A page without a title may show its file name or nothing, and both are accepted; what must
    // go is "Second page" from the load before.
    EXPECT_TRUE(waitUntil([&] { return screen->navigationItem()->title() == "untitled.html"
                                    || screen->navigationItem()->title().isEmpty(); }, kLoadMs))
        << screen->navigationItem()->title().toStdString();

    // The caller's title is never replaced.
    const QString agreement = AppLocalizedString(QStringLiteral("注册协议"));
    TOWebViewSecondViewController* titled = pushSecond(pageUrl("agreement.html"), agreement);
    ASSERT_TRUE(loaded(titled->webView()));
    // Gives a late page title time to arrive, since a replacement that comes after the check would
    // go unnoticed.
    pump(300);
    EXPECT_EQ(titled->navigationItem()->title(), agreement);
    EXPECT_TRUE(findByText(agreement));
}

TEST_F(WebPagesTest, SpinnerTurnsWhileEachLoadRuns)
{
    TOWebViewSecondViewController* screen = pushSecond(pageUrl("agreement.html"));
    ASSERT_TRUE(loaded(screen->webView()));
    QList<bool> turningAtStart;
    // Connected after the first load, so it samples just the two loads below. The spinner must
    // already be turning when this slot runs.
    QObject::connect(screen->webView(), &AppWebView::loadStarted, screen, [&] {
        turningAtStart.append(screen->activityIndicator()->isAnimating() && !screen->activityIndicator()->isHidden());
    });
    for (const char* next : {"second.html", "agreement.html"}) {
        runScript(screen->webView(), QStringLiteral("location.href = '%1';").arg(next));
        // The address is part of the condition because right after the script the old page may
        // still count as loaded.
        ASSERT_TRUE(waitUntil([&] { return screen->webView()->url().fileName() == next && !screen->webView()->isLoading(); },
                              kLoadMs));
        EXPECT_FALSE(screen->activityIndicator()->isAnimating()) << next;
        EXPECT_TRUE(screen->activityIndicator()->isHidden()) << next;
    }
    EXPECT_EQ(turningAtStart, (QList<bool>{true, true}));
    // Across the middle of the page, in the spinner's own colour.
    EXPECT_EQ(Geometry::center(screen->activityIndicator()).x(), Geometry::center(screen->webView()).x());
    EXPECT_EQ(Geometry::frame(screen->activityIndicator()).size(), QSizeF(32, 32));
    EXPECT_EQ(screen->activityIndicator()->color(), QColor(244, 139, 10));
}

TEST_F(WebPagesTest, BackAppAddressClosesThePageWithoutLoadingIt)
{
    // The script may hold a %1 for the file address; where names the part of the address that
    // carries the word and labels a failure.
    struct Case {
        const char* script;
        const char* where;
    };
    const QString inPath = pageUrl("backapp/done.html");
    // The word is tried in the path, the query and the host, and in the path both by a clicked
    // link and by a script that sets the location.
    const Case cases[] = {
        {"document.getElementById('back').href = '%1'; document.getElementById('back').click();", "path, link"},
        {"location.href = 'http://127.0.0.1:9/pay?next=backapp';", "query"},
        {"location.href = 'http://backapp.localhost:9/';", "host"},
        {"location.href = '%1';", "path, redirect"},
    };
    for (const auto& c : cases) {
        TOWebViewSecondViewController* screen = pushSecond(pageUrl("agreement.html"));
        ASSERT_TRUE(loaded(screen->webView())) << c.where;
        // Kept in the test, so it can be read after the screen has closed. An address the view
        // moved to before closing would be listed here.
        QStringList visited;
        QObject::connect(screen->webView(), &AppWebView::urlChanged, screen,
                         [&](const QUrl& url) { visited.append(url.toString()); });
        QString script = QString::fromLatin1(c.script);
        if (script.contains("%1"))
            script = script.arg(inPath);
        runScript(screen->webView(), script);
        EXPECT_TRUE(waitUntil([&] { return m_navigation->viewControllers().size() == 1; }, kLoadMs)) << c.where;
        settle();
        EXPECT_TRUE(visited.filter("backapp").isEmpty()) << c.where << ": " << visited.join(' ').toStdString();
    }
    // Any other address stays in the page.
    TOWebViewSecondViewController* screen = pushSecond(pageUrl("agreement.html"));
    ASSERT_TRUE(loaded(screen->webView()));
    runScript(screen->webView(), QStringLiteral("location.href = 'second.html';"));
    EXPECT_TRUE(waitUntil([&] { return screen->navigationItem()->title() == "Second page"; }, kLoadMs));
    EXPECT_EQ(m_navigation->viewControllers().size(), 2);
    // "BackApp" is another word.
    runScript(screen->webView(), QStringLiteral("location.href = 'agreement.html?BackApp=1';"));
    // The match is case-sensitive: with BackApp in its query the page loads normally and the
    // screen stays on the stack.
    EXPECT_TRUE(waitUntil([&] { return screen->webView()->url().query() == "BackApp=1" && !screen->webView()->isLoading(); },
                          kLoadMs));
    EXPECT_EQ(m_navigation->viewControllers().size(), 2);
}

TEST_F(WebPagesTest, PresentedPageIsDismissedByBackApp)
{
    // Presented, not pushed, so there is no stack entry to pop and the same kind of address has to
    // dismiss the screen.
    auto* screen = new TOWebViewSecondViewController;
    screen->setUrl(pageUrl("agreement.html"));
    m_navigation->presentViewController(screen, false);
    settle();
    ASSERT_TRUE(loaded(screen->webView()));
    runScript(screen->webView(), QStringLiteral("location.href = 'backapp/done.html';"));
    EXPECT_TRUE(waitUntil([&] { return !m_navigation->presentedViewController(); }, kLoadMs));
}

TEST_F(WebPagesTest, AddressesThatAreNotAbsoluteLoadNothing)
{
    // An empty address, a bare file name, plain words and an unclosed IPv6 bracket: none of them
    // may start a load.
    for (const char* url : {"", "agreement.html", "not a url at all", "http://[::1"}) {
        TOWebViewSecondViewController* screen = pushSecond(QString::fromLatin1(url));
        pump(300);
        EXPECT_FALSE(screen->webView()->isLoading()) << url;
        EXPECT_TRUE(screen->webView()->url().isEmpty() || screen->webView()->url() == QUrl("about:blank")) << url;
        EXPECT_FALSE(screen->activityIndicator()->isAnimating()) << url;
        m_navigation->popViewController(false);
        settle();
    }
}

TEST_F(WebPagesTest, CoverViewGoesOnceThePageHasLoaded)
{
    auto* screen = new TOWebViewSecondViewController;
    screen->setUrl(pageUrl("agreement.html"));
    // The cover is laid over the view before the push, so it is there when the page finishes
    // loading; its tag is what tells it from other subviews.
    auto* cover = new View(QRectF(0, 0, 375, 600), screen->view());
    Geometry::setTag(cover, TOWebViewSecondViewController::kCoverViewTag);
    // Turns null when the cover is deleted, so the test can tell removal from mere hiding.
    QPointer<View> guard(cover);
    m_navigation->pushViewController(screen, false);
    ASSERT_TRUE(loaded(screen->webView()));
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));
    EXPECT_FALSE(Geometry::viewWithTag(screen->view(), TOWebViewSecondViewController::kCoverViewTag));
}

TEST_F(WebPagesTest, FullScreenPageHidesTheBarsWhileItShows)
{
    // Set to something other than Default first, so the change on opening and the return on
    // closing can both be seen.
    Screen::main().setStatusBarStyle(Screen::StatusBarStyle::LightContent);
    auto* screen = new TOWebViewFirstViewController;
    screen->setUrl(pageUrl("agreement.html"));
    m_navigation->pushViewController(screen, false);
    settle();
    EXPECT_TRUE(m_navigation->isNavigationBarHidden());
    EXPECT_EQ(Screen::main().statusBarStyle(), Screen::StatusBarStyle::Default);
    ASSERT_TRUE(waitUntil([&] { return screen->navigationItem()->title() == "Agreement"; }, kLoadMs));
    // The page fills the screen from its top: its text is drawn where the bar would be.
    const QString text = pageText(screen->webView());
    EXPECT_TRUE(text.contains("Terms of use")) << text.toStdString();
    ASSERT_TRUE(waitForPageDrawn(screen->webView()));
    EXPECT_EQ(Geometry::frame(screen->webView()).top(), 0);
    // Its own close button reads over the page.
    EXPECT_TRUE(standsOut(screen->closeButton()));
    screenshot("web-page-full-screen");

    // Its own close button pops it and gives the bars back.
    tap(screen->closeButton());
    EXPECT_TRUE(waitUntil([&] { return m_navigation->viewControllers().size() == 1; }));
    EXPECT_FALSE(m_navigation->isNavigationBarHidden());
    EXPECT_EQ(Screen::main().statusBarStyle(), Screen::StatusBarStyle::LightContent);

    // A title of its own stays; "backapp" closes it as well.
    auto* titled = new TOWebViewFirstViewController;
    titled->setUrl(pageUrl("agreement.html"));
    titled->setTitl("PayPal");
    m_navigation->pushViewController(titled, false);
    settle();
    ASSERT_TRUE(loaded(titled->webView()));
    pump(300);
    EXPECT_EQ(titled->navigationItem()->title(), "PayPal");
    runScript(titled->webView(), QStringLiteral("location.href = 'backapp/done.html';"));
    EXPECT_TRUE(waitUntil([&] { return m_navigation->viewControllers().size() == 1; }, kLoadMs));
    EXPECT_FALSE(m_navigation->isNavigationBarHidden());
}

// A page's 20 s are an idle time-out on the UI clock: a load that receives nothing for 20 s is
// stopped, one that keeps receiving data runs on however long it takes.
TEST_F(WebPagesTest, TwentySecondsWithoutDataStopALoadThatRunsOnWhileDataComes)
{
    testsupport::DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    const auto raw = [&](const QString& query) {
        return QStringLiteral("http://127.0.0.1:%1/_control/raw?contentType=text/html&%2").arg(server.httpPort()).arg(query);
    };
    // In place before the first page opens, so the idle limit is counted on this clock, which the
    // test moves with advance().
    ManualClock clock;

    // Nothing comes: the load is stopped 20 s after it started, not before.
    TOWebViewSecondViewController* stalled = pushSecond(raw(QStringLiteral("delayMs=60000&body=late")));
    QSignalSpy stalledEnd(stalled->webView(), &AppWebView::loadFinished);
    // The clock must not move before the load runs, or the limit would not be measured from its
    // start.
    ASSERT_TRUE(waitUntil([&] { return stalled->webView()->isLoading(); }, kLoadMs));
    // One millisecond short of the limit, then the last one below: the pair pins the limit
    // exactly. pump() handles events without moving this clock.
    clock.advance(AppWebView::kPageTimeoutMs - 1);
    pump(300);
    EXPECT_TRUE(stalledEnd.isEmpty());
    EXPECT_TRUE(stalled->webView()->isLoading());
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return !stalledEnd.isEmpty(); }, kLoadMs));
    // A stopped load ends like a completed one, with loadFinished, but with false for its outcome.
    EXPECT_FALSE(stalledEnd.first().first().toBool());
    m_navigation->popViewController(false);
    settle();

    // The page comes a byte at a time: each arrival gives the load 20 s more, so 15 s between
    // arrivals never stop it, and it ends when the page is complete.
    const QString html = QStringLiteral("<html><head><title>Slow page</title></head><body>one byte at a time</body></html>");
    TOWebViewSecondViewController* slow =
        pushSecond(raw(QStringLiteral("trickleMs=60&body=") + QString::fromLatin1(QUrl::toPercentEncoding(html))));
    QSignalSpy progress(slow->webView(), &AppWebView::loadProgress);
    QSignalSpy slowEnd(slow->webView(), &AppWebView::loadFinished);
    int passedMs = 0;
    while (slowEnd.isEmpty()) {
        // Counted after the last advance, so a new progress signal must come before the clock
        // moves again; two steps of 15 s cannot fall into one silent gap.
        const qsizetype seen = progress.size();
        ASSERT_TRUE(waitUntil([&] { return progress.size() > seen || !slowEnd.isEmpty(); }, kLoadMs));
        if (!slowEnd.isEmpty())
            break;
        clock.advance(15000);
        passedMs += 15000;
    }
    EXPECT_TRUE(slowEnd.first().first().toBool());
    // One step of 15 s is under the limit and two make 30 s, over it, so the load has outlived the
    // limit only because arrivals restarted the count.
    EXPECT_GT(passedMs, AppWebView::kPageTimeoutMs);
    EXPECT_TRUE(waitUntil([&] { return slow->navigationItem()->title() == "Slow page"; }, kLoadMs));
}

TEST_F(WebPagesTest, FullScreenPagePresentedIsDismissedByItsCloseButton)
{
    auto* screen = new TOWebViewFirstViewController;
    screen->setUrl(pageUrl("agreement.html"));
    m_navigation->presentViewController(screen, false);
    settle();
    // Calls the button's action directly. The screen was presented and has no stack entry to pop,
    // so the action has to dismiss it.
    screen->tapPopButton();
    EXPECT_TRUE(waitUntil([&] { return !m_navigation->presentedViewController(); }));
}

}  // namespace
