#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ActivityIndicator;
class AppWebView;
class ClockTimer;
class ViewController;
class WebEngine;

// What a web page screen hears from its web view: each load's start and end, and each
// navigation before it happens (false refuses it).
class AppWebViewDelegate {
public:
    virtual ~AppWebViewDelegate() = default;
    virtual bool webViewShouldStartLoad(AppWebView& webView, const QUrl& url, bool mainFrame) { return true; }
    virtual void webViewDidStartLoad(AppWebView& webView) {}
    virtual void webViewDidFinishLoad(AppWebView& webView) {}
    virtual void webViewDidFailLoad(AppWebView& webView) {}
};

// The in-app web view over the browser engine, off the record (nothing kept on disk), with
// an idle time-out for each load and a height that follows its superview when asked. The
// engine fills the view; its module is loaded when the first web view is made.
// A load that receives nothing for its time-out (counted on the UI clock from its start, and
// again from each arrival of data) is stopped and reported failed; there is no overall limit.
class AppWebView final : public QWidget {
    Q_OBJECT
public:
    // A plain request's idle time-out, and that of every load the page starts itself.
    static constexpr int kDefaultTimeoutMs = 60000;

    explicit AppWebView(QWidget* parent = nullptr);
    ~AppWebView() override;

    [[nodiscard]] AppWebViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(AppWebViewDelegate* delegate) { m_delegate = delegate; }

    // Loads url with an idle time-out of timeoutMs. Only absolute addresses load; false for
    // any other.
    bool loadRequest(const QUrl& url, int timeoutMs = kDefaultTimeoutMs);
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // Loads without the time-out and the address check.
    void load(const QUrl& url);
    void stop();
    [[nodiscard]] QUrl url() const;
    [[nodiscard]] QString title() const;
    // Whether the engine could be loaded (a view without one stays blank and loads nothing).
    [[nodiscard]] bool hasEngine() const { return m_engine != nullptr; }

    // Runs script in the page; the result comes as text on the main thread (empty for a
    // result that is not text, or when the view has gone).
    void evaluateJavaScript(const QString& script, std::function<void(const QString& result)> done);

    // Whether an address hands control back to the app: it contains "backapp" anywhere.
    [[nodiscard]] static bool isBackAppAddress(const QUrl& url);
    // Closes a page screen as the "backapp" rule does, once control is back in the event
    // loop: popped from its navigation stack, or dismissed when it is presented.
    static void closePageLater(ViewController* screen);
    // A page screen's answer before a navigation: a "backapp" address closes the screen
    // (closePageLater) and is refused; any other loads.
    static bool allowOrCloseFor(ViewController* screen, const QUrl& url);
    // After a page screen's load: its cover view (the subview with coverTag) goes, and when
    // untitled() still holds once the page answers, the page's title becomes the screen's.
    void finishPageLoad(ViewController* screen, int coverTag, std::function<bool()> untitled);

    // Keeps the view as high as its parent, as the parent is resized.
    void setFollowsSuperviewHeight(bool follows);

    // A page screen's start: the view fills its parent, spinner becomes a 32-point orange
    // spinner (hidden while stopped) over it, then delegate hears the load of url (idle
    // time-out kPageTimeoutMs), and the view follows its parent's height from then on.
    static constexpr int kPageTimeoutMs = 20000;
    void openFullPage(AppWebViewDelegate* delegate, const QString& url, QPointer<ActivityIndicator>& spinner);
    // Before a page screen appears: the view as wide as the screen, spinner (when there is one)
    // centred on it and on top.
    void fitScreenWidth(ActivityIndicator* spinner);

Q_SIGNALS:
    void loadStarted();
    // Data of the running load arrived (the engine's estimate of its progress, in percent).
    void loadProgress(int percent);
    void loadFinished(bool ok);
    void urlChanged(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool shouldStart(const QUrl& url, bool mainFrame);
    void loadBegan();
    void dataArrived();
    void loadEnded(bool ok);

    std::unique_ptr<WebEngine> m_engine;
    AppWebViewDelegate* m_delegate = nullptr;
    ClockTimer* m_timeout = nullptr;
    // The idle time-out of the load running, and that of the load asked for but not begun.
    int m_idleMs = kDefaultTimeoutMs;
    std::optional<int> m_requestedIdleMs;
    bool m_loading = false;
    bool m_followsHeight = false;
};
