#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

// The browser engine behind the in-app web view. It lives in a module of its own that is
// loaded on first use, so a launch that shows no web page never maps the engine's
// libraries. Only this header is shared between the app and the module.
class WebEngine {
public:
    // What the engine reports to its owner, on the main thread.
    struct Hooks {
        // Before a navigation; false refuses it.
        std::function<bool(const QUrl& url, bool mainFrame)> shouldStart;
        std::function<void()> loadStarted;
        // As a load's data arrives: the engine's estimate of how far it is, in percent.
        std::function<void(int percent)> loadProgress;
        std::function<void(bool ok)> loadFinished;
        std::function<void(const QUrl& url)> urlChanged;
    };

    virtual ~WebEngine() = default;

    // The engine's own view, a child of the parent given at creation.
    [[nodiscard]] virtual QWidget* widget() const = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual QUrl url() const = 0;
    [[nodiscard]] virtual QString title() const = 0;
    // The script's result, or an invalid value; done runs on the main thread.
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant& result)> done) = 0;

    // Makes an engine view inside parent; null when the module cannot be loaded. The
    // module is loaded once, on the first call.
    static WebEngine* create(QWidget* parent, Hooks hooks);
    // Where the module was loaded from, or why it could not be.
    static QString moduleStatus();
};

// The module's one entry point.
extern "C" using WebEngineFactory = WebEngine* (*)(QWidget* parent, WebEngine::Hooks* hooks);
#define TAVRENDO_WEBENGINE_FACTORY "tavrendoCreateWebEngine"
