/*
 * Locates the resources folder and files in it, and holds the replaceable lookup for main bundle
 * texts. path builds on root, and mainBundleText falls back to the key.
 */
#include "platform/foundation/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Resources {

QString root()
{
    // Resolved once per process: later changes to the environment have no effect, and a first call
    // before the application object exists passes over the folder beside the executable.
    static const QString cached = [] {
        const QString env = qEnvironmentVariable("TAVRENDO_RESOURCES");
        if (!env.isEmpty() && QFileInfo(env).isDir())
            return env;
        if (QCoreApplication::instance()) {
            const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
            if (QFileInfo(beside).isDir())
                return beside;
        }
        return QStringLiteral(TAVRENDO_SOURCE_DIR "/resources");
    }();
    return cached;
}

QString path(const QString& relative)
{
    // Any ".." is refused, even inside a name such as "a..b", so the path cannot climb out of
    // root.
    if (relative.isEmpty() || relative.contains(QLatin1String("..")))
        return {};
    const QString full = root() + QLatin1Char('/') + relative;
    return QFileInfo::exists(full) ? full : QString();
}

}  // namespace Resources

namespace {

Resources::TextLookup& textLookup()
{
    static Resources::TextLookup lookup;
    return lookup;
}

}  // namespace

void Resources::setMainBundleTextLookup(TextLookup lookup)
{
    textLookup() = std::move(lookup);
}

QString Resources::mainBundleText(const QString& key)
{
    const TextLookup& lookup = textLookup();
    if (!lookup || key.isEmpty())
        return key;
    const QString text = lookup(key);
    return text.isEmpty() ? key : text;
}
