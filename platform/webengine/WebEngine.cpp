/*
 * Finds the engine's shared library at run time, resolves its factory symbol and keeps the outcome
 * for the rest of the process. The first create() walks the candidate paths, and what it finds,
 * good or bad, goes into one function-local state. moduleStatus() only reads that state, so it
 * returns an empty string until create() has been called once.
 */
#include "platform/webengine/WebEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

struct ModuleState {
    bool tried = false;
    WebEngineFactory factory = nullptr;
    QString status;
};

ModuleState& moduleState()
{
    static ModuleState state;
    return state;
}

// Next to the executable, one folder up (tests and benchmarks live in sub-folders of the
// build), then where the build put it.
QStringList moduleCandidates()
{
    const QString name = QStringLiteral("libtavrendo_webengine.so");
    const QString here = QCoreApplication::applicationDirPath();
    QStringList candidates{QDir(here).filePath(name), QDir(here).filePath(QStringLiteral("../") + name)};
#ifdef TAVRENDO_WEBENGINE_MODULE
    candidates.append(QStringLiteral(TAVRENDO_WEBENGINE_MODULE));
#endif
    return candidates;
}

WebEngineFactory loadFactory()
{
    ModuleState& state = moduleState();
    if (state.tried)
        return state.factory;
    // Set before the search so that a failure is remembered too: later calls return null at once,
    // without searching or logging again.
    state.tried = true;
    QStringList errors;
    for (const QString& candidate : moduleCandidates()) {
        // A missing file is no error. Only a file that exists but does not load, or lacks the
        // symbol, adds to the errors.
        if (!QFileInfo::exists(candidate))
            continue;
        QLibrary library(candidate);
        auto factory = reinterpret_cast<WebEngineFactory>(library.resolve(TAVRENDO_WEBENGINE_FACTORY));
        if (factory) {
            // The module stays loaded for the life of the process.
            state.factory = factory;
            state.status = QFileInfo(candidate).canonicalFilePath();
            return factory;
        }
        errors.append(library.errorString());
    }
    state.status = errors.isEmpty() ? QStringLiteral("web engine module not found") : errors.join(QLatin1String("; "));
    qWarning("web view: %s", qPrintable(state.status));
    return nullptr;
}

}  // namespace

WebEngine* WebEngine::create(QWidget* parent, Hooks hooks)
{
    const WebEngineFactory factory = loadFactory();
    // The factory gets the address of this function's own parameter, which is valid only during
    // the call, so the engine has to take the hooks over before it returns.
    return factory ? factory(parent, &hooks) : nullptr;
}

QString WebEngine::moduleStatus()
{
    return moduleState().status;
}
