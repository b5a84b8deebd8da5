// The web engine module, loaded on first use: Qt WebEngine behind the WebEngine interface.
#include "platform/webengine/WebEngine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// One profile for every in-app page, kept for the life of the application; no storage
// name makes it off the record.
QWebEngineProfile* sharedProfile()
{
    // The application object owns the profile and deletes it. The QPointer then turns null by
    // itself, so no dangling pointer is handed out.
    static QPointer<QWebEngineProfile> profile;
    if (!profile)
        profile = new QWebEngineProfile(QCoreApplication::instance());
    return profile;
}

// Brings the owner's shouldStart hook into the page's own navigation decision, which Qt asks for
// through a virtual method rather than a signal.
class GuardedPage final : public QWebEnginePage {
public:
    GuardedPage(std::function<bool(const QUrl&, bool)> shouldStart, QObject* parent)
        : QWebEnginePage(sharedProfile(), parent), m_shouldStart(std::move(shouldStart))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Without a hook every navigation is accepted; with one, its answer decides.
        return !m_shouldStart || m_shouldStart(url, isMainFrame);
    }

private:
    std::function<bool(const QUrl&, bool)> m_shouldStart;
};

// Holds the view through a QPointer because the parent widget may delete it before this object
// goes. From then on load() and stop() do nothing, and the getters return null or empty values.
class QtWebEngine final : public WebEngine {
public:
    QtWebEngine(QWidget* parent, WebEngine::Hooks hooks) : m_view(new QWebEngineView(parent)), m_hooks(std::move(hooks))
    {
        // The page is a child of the view and is deleted together with it.
        auto* page = new GuardedPage(m_hooks.shouldStart, m_view);
        m_view->setPage(page);
        // With the view as context object the connections end when it is destroyed. Each handler
        // looks its hook up when the signal arrives, so emptying m_hooks is enough to silence all
        // four.
        QObject::connect(page, &QWebEnginePage::loadStarted, m_view, [this] {
            if (m_hooks.loadStarted)
                m_hooks.loadStarted();
        });
        QObject::connect(page, &QWebEnginePage::loadProgress, m_view, [this](int percent) {
            if (m_hooks.loadProgress)
                m_hooks.loadProgress(percent);
        });
        QObject::connect(page, &QWebEnginePage::loadFinished, m_view, [this](bool ok) {
            if (m_hooks.loadFinished)
                m_hooks.loadFinished(ok);
        });
        QObject::connect(page, &QWebEnginePage::urlChanged, m_view, [this](const QUrl& url) {
            if (m_hooks.urlChanged)
                m_hooks.urlChanged(url);
        });
    }
    ~QtWebEngine() override
    {
        // The owner goes first: nothing may be reported to it any more.
        m_hooks = {};
        // Null when the parent has already deleted the view, and deleting null does nothing.
        delete m_view.data();
    }

    QWidget* widget() const override { return m_view; }
    void load(const QUrl& url) override
    {
        if (m_view)
            m_view->load(url);
    }
    void stop() override
    {
        if (m_view)
            m_view->page()->triggerAction(QWebEnginePage::Stop);
    }
    QUrl url() const override { return m_view ? m_view->url() : QUrl(); }
    QString title() const override { return m_view ? m_view->title() : QString(); }
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        // With the view gone, done is called before this method returns; otherwise it runs later,
        // when the page has the result. Callers must cope with both orders.
        if (!m_view) {
            if (done)
                done(QVariant());
            return;
        }
        m_view->page()->runJavaScript(script, [done = std::move(done)](const QVariant& result) {
            if (done)
                done(result);
        });
    }

private:
    QPointer<QWebEngineView> m_view;
    WebEngine::Hooks m_hooks;
};

}  // namespace

extern "C" Q_DECL_EXPORT WebEngine* tavrendoCreateWebEngine(QWidget* parent, WebEngine::Hooks* hooks)
{
    // Moves the hooks out of the caller's struct, which must not be relied on afterwards. A null
    // pointer gives an engine that reports nothing and refuses no navigation.
    return new QtWebEngine(parent, hooks ? std::move(*hooks) : WebEngine::Hooks{});
}
